#pragma once
// The file-system calls the preference store makes, gathered in one table so that a test can
// record their order and make any one of them fail. Each entry behaves as the POSIX call it is
// named after: a failure returns -1 and leaves the reason in errno.
#include <cstddef>
#include <functional>

#include <sys/stat.h>
#include <sys/types.h>

namespace qs {

struct FileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<int(int fd)> close;
    std::function<ssize_t(int fd, void* into, std::size_t size)> read;
    std::function<ssize_t(int fd, const void* from, std::size_t size)> write;
    std::function<int(int fd, struct stat* st)> stat;
    // Waits until what was written to the file (or the folder's entries) is on disk.
    std::function<int(int fd)> flush;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* existing, const char* newName)> link;
    std::function<int(const char* path)> unlink;

    // The real calls.
    static FileCalls system();
};

}  // namespace qs
