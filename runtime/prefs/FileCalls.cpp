/*
 * Fills the call table with thin wrappers that pass their arguments straight to the system and
 * return its result, leaving errno for the caller to read.
 */
#include "runtime/prefs/FileCalls.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace qs {

FileCalls FileCalls::system() {
    FileCalls c;
    // ::open is variadic, so the lambda fixes the three-argument form; mode matters only when the
    // flags create a file.
    c.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    c.close = [](int fd) { return ::close(fd); };
    c.read = [](int fd, void* into, std::size_t size) { return ::read(fd, into, size); };
    c.write = [](int fd, const void* from, std::size_t size) { return ::write(fd, from, size); };
    c.stat = [](int fd, struct stat* st) { return ::fstat(fd, st); };
    c.flush = [](int fd) { return ::fsync(fd); };
    c.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    c.link = [](const char* existing, const char* newName) { return ::link(existing, newName); };
    c.unlink = [](const char* path) { return ::unlink(path); };
    return c;
}

}  // namespace qs
