#pragma once
// Advisory locks beside the desktop store, for copies of the game sharing one data folder.
//
// "<stem>.lock" is held exclusively for the whole of each write (read, merge, replace), so two
// writers never interleave. "<stem>.run" is held shared for the life of each copy; a copy that
// starts while another holds it learns that it is not alone. Both are empty files that stay.
// Where they cannot be created (a read-only or missing folder), nothing is locked and writes
// go on as before; the write lock is tried again at each write. The locks are per open file, so two stores in one process exclude each other too.
#include <string>

namespace qs {

class PrefsLock {
public:
    PrefsLock(const std::string& lockPath, const std::string& runPath);
    ~PrefsLock();
    PrefsLock(const PrefsLock&) = delete;
    PrefsLock& operator=(const PrefsLock&) = delete;

    // Another copy held the run lock when this one was made.
    bool anotherCopyRunning() const { return anotherCopy_; }

    // Holds the write lock for its scope (waits for another copy's write to end).
    class Write {
    public:
        explicit Write(PrefsLock& lock);
        ~Write();
        Write(const Write&) = delete;
        Write& operator=(const Write&) = delete;

    private:
        int fd_;
    };

private:
    std::string lockPath_;
    int lockFd_ = -1;
    int runFd_ = -1;
    bool anotherCopy_ = false;
};

}  // namespace qs
