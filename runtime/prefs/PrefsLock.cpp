#include "runtime/prefs/PrefsLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qs {

namespace {

int openLockFile(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int lockRetrying(int fd, int op) {
    int r;
    do {
        r = ::flock(fd, op);
    } while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

PrefsLock::PrefsLock(const std::string& lockPath, const std::string& runPath)
    : lockPath_(lockPath), lockFd_(openLockFile(lockPath)), runFd_(openLockFile(runPath)) {
    if (runFd_ < 0) return;
    // Every running copy holds the run lock shared, so an exclusive try fails only while
    // another copy runs. A copy making the same test at this moment also makes it fail, which
    // is right: it is another copy.
    if (lockRetrying(runFd_, LOCK_EX | LOCK_NB) != 0) anotherCopy_ = errno == EWOULDBLOCK;
    lockRetrying(runFd_, LOCK_SH);
}

PrefsLock::~PrefsLock() {
    if (lockFd_ >= 0) ::close(lockFd_);
    if (runFd_ >= 0) ::close(runFd_);
}

PrefsLock::Write::Write(PrefsLock& lock) {
    if (lock.lockFd_ < 0) lock.lockFd_ = openLockFile(lock.lockPath_);
    fd_ = lock.lockFd_;
    if (fd_ >= 0 && lockRetrying(fd_, LOCK_EX) != 0) fd_ = -1;
}

PrefsLock::Write::~Write() {
    if (fd_ >= 0) lockRetrying(fd_, LOCK_UN);
}

}  // namespace qs
