// The calls a store write makes and what each failure among them leaves behind. A recording
// table of file calls wraps the real ones: it writes down every call that changes a file (reads
// are left out) and can make chosen calls fail with a chosen error.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

#include <fcntl.h>

#include "runtime/prefs/FilePrefs.h"
#include "support/TempDir.h"

namespace qs {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;
namespace fs = std::filesystem;

struct Fault {
    std::string call;  // the start of the recorded call to fail, such as "rename prefs.bin.tmp"
    int error;
};

class RecordedCalls {
public:
    explicit RecordedCalls(std::string dir) : dir_(std::move(dir)) {}

    std::vector<std::string> calls;
    std::vector<Fault> faults;

    FileCalls table() {
        const FileCalls real = FileCalls::system();
        FileCalls c;
        c.open = [this, real](const char* path, int flags, mode_t mode) {
            const bool reading = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY);
            const std::string call = "open " + name(path) + " [" + describeOpen(flags, mode) + "]";
            if (reading) return real.open(path, flags, mode);
            if (failed(call)) return -1;
            const int fd = real.open(path, flags, mode);
            if (fd >= 0) open_[fd] = name(path);
            return fd;
        };
        c.close = [this, real](int fd) {
            const auto it = open_.find(fd);
            if (it == open_.end()) return real.close(fd);
            const std::string call = "close " + it->second;
            open_.erase(it);
            const int r = real.close(fd);
            return failed(call) ? -1 : r;
        };
        c.read = real.read;
        c.stat = real.stat;
        c.write = [this, real](int fd, const void* from, std::size_t size) -> ssize_t {
            if (failed("write " + open_[fd])) return -1;
            return real.write(fd, from, size);
        };
        c.flush = [this, real](int fd) { return failed("flush " + open_[fd]) ? -1 : real.flush(fd); };
        c.rename = [this, real](const char* from, const char* to) {
            return failed("rename " + name(from) + " " + name(to)) ? -1 : real.rename(from, to);
        };
        c.link = [this, real](const char* existing, const char* newName) {
            return failed("link " + name(existing) + " " + name(newName)) ? -1 : real.link(existing, newName);
        };
        c.unlink = [this, real](const char* path) { return failed("unlink " + name(path)) ? -1 : real.unlink(path); };
        return c;
    }

private:
    std::string name(const std::string& path) const {
        if (path == dir_) return ".";
        return path.rfind(dir_ + "/", 0) == 0 ? path.substr(dir_.size() + 1) : path;
    }

    static std::string describeOpen(int flags, mode_t mode) {
        std::string d;
        auto add = [&d](const char* word) { d += d.empty() ? word : std::string(" ") + word; };
        if ((flags & O_ACCMODE) != O_RDONLY) add("write");
        if (flags & O_DIRECTORY) add("folder");
        if (flags & O_CREAT) add("create");
        if (flags & O_EXCL) add("exclusive");
        if (flags & O_NOFOLLOW) add("no-follow");
        if (flags & O_TRUNC) add("truncate");
        if (flags & O_CREAT) {
            char octal[16];
            std::snprintf(octal, sizeof octal, "mode %o", static_cast<unsigned>(mode & 0777));
            add(octal);
        }
        return d;
    }

    // Writes the call down and says whether it is to fail; errno is set to the fault's error.
    bool failed(const std::string& call) {
        for (const Fault& f : faults) {
            if (call.rfind(f.call, 0) == 0) {
                calls.push_back(call + " -> fails");
                errno = f.error;
                return true;
            }
        }
        const int saved = errno;
        calls.push_back(call);
        errno = saved;
        return false;
    }

    std::string dir_;
    std::map<int, std::string> open_;  // files opened to be changed, by descriptor
};

const std::string kCreateTemp = "open prefs.bin.tmp [write create exclusive no-follow mode 600]";
const std::vector<std::string> kWriteTemp = {"unlink prefs.bin.tmp", kCreateTemp, "write prefs.bin.tmp",
                                             "flush prefs.bin.tmp", "close prefs.bin.tmp"};
const std::vector<std::string> kFlushFolder = {"open . [folder]", "flush .", "close ."};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "  " + l + "\n";
    return s;
}

// A store holding a = 1 over a backup holding a = 0.
void makeStore(const std::string& store) {
    FilePrefs prefs(store);
    prefs.setInt("a", 0);
    prefs.setInt("a", 1);
}

std::vector<std::string> leftovers(const test::TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string n = e.path().filename().string();
        const bool lock = n.size() > 5 && (n.rfind(".lock") == n.size() - 5 || n.rfind(".run") == n.size() - 4);
        if (n != "prefs.bin" && n != "prefs.bak" && !lock) found.push_back(n);  // lock files stay
    }
    return found;
}

// The new file is complete and on disk before it takes the store's name, it is a fresh file
// that no planted link can redirect, and the folder is flushed so the new name itself lasts.
TEST(FilePrefsCalls, AWriteCreatesWritesFlushesReplacesThenFlushesTheFolder) {
    struct Case {
        const char* name;
        bool existingStore;
        std::vector<Fault> faults;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"first write", false, {}, join({kWriteTemp, {"rename prefs.bin.tmp prefs.bin"}, kFlushFolder})},
        {"over a good store",
         true,
         {},
         join({kWriteTemp,
               {"unlink prefs.bak.tmp", "link prefs.bin prefs.bak.tmp", "rename prefs.bak.tmp prefs.bak",
                "unlink prefs.bak.tmp", "rename prefs.bin.tmp prefs.bin"},
               kFlushFolder})},
        {"without hard links",
         true,
         {{"link", EPERM}},
         join({kWriteTemp,
               {"unlink prefs.bak.tmp", "link prefs.bin prefs.bak.tmp -> fails", "rename prefs.bin prefs.bak",
                "rename prefs.bin.tmp prefs.bin"},
               kFlushFolder})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string store = dir.file("prefs.bin");
        if (c.existingStore) makeStore(store);
        RecordedCalls rec(dir.path());
        std::vector<std::string> log;
        FilePrefs prefs(store, [&](const std::string& l) { log.push_back(l); }, rec.table());
        log.clear();
        rec.calls.clear();
        rec.faults = c.faults;
        prefs.setInt("a", 2);
        EXPECT_EQ(rec.calls, c.expected) << "calls made:\n" << join(rec.calls);
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_EQ(FilePrefs(store).all(), (Entries{{"a", 2}}));
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    }
}

// Each call of a write failing in turn over a store holding a = 1 (backup a = 0): the write of
// a = 2 says what failed in one line, and the files load as the old or the new values, never
// neither. A second write of a = 3 then runs with `thenFaults` and must recover.
TEST(FilePrefsCalls, EachFailureIsReportedOnceAndLeavesALoadableStore) {
    struct Case {
        const char* name;
        std::vector<Fault> faults;
        std::string failure;  // in the log line; "" when the write succeeds anyway
        int storeAfter;       // a in the store after the failing write; -1 for no store
        int backupAfter;
        std::vector<Fault> thenFaults;
        int backupAtEnd;      // a in the backup after the second write
    };
    auto err = [](int e) { return std::string(std::strerror(e)); };
    const Case cases[] = {
        {"create", {{"open prefs.bin.tmp", EACCES}}, "cannot create {dir}/prefs.bin.tmp: " + err(EACCES), 1, 0, {}, 1},
        {"write", {{"write prefs.bin.tmp", ENOSPC}}, "cannot write {dir}/prefs.bin.tmp: " + err(ENOSPC), 1, 0, {}, 1},
        {"flush", {{"flush prefs.bin.tmp", EIO}}, "cannot flush {dir}/prefs.bin.tmp: " + err(EIO), 1, 0, {}, 1},
        {"close", {{"close prefs.bin.tmp", EIO}}, "cannot close {dir}/prefs.bin.tmp: " + err(EIO), 1, 0, {}, 1},
        {"replace", {{"rename prefs.bin.tmp", EACCES}}, "cannot replace {dir}/prefs.bin: " + err(EACCES), 1, 1, {}, 1},
        {"open folder", {{"open .", EIO}}, "cannot flush folder {dir}: " + err(EIO), 2, 1, {}, 2},
        {"flush folder", {{"flush .", EIO}}, "cannot flush folder {dir}: " + err(EIO), 2, 1, {}, 2},
        {"link unsupported", {{"link", EPERM}}, "", 2, 1, {{"link", EPERM}}, 2},
        // The store was renamed away to the backup and the new file never took its place: the
        // next write has no store to keep, so the backup keeps a = 1 and nothing is reported.
        {"link unsupported, then replace", {{"link", EPERM}, {"rename prefs.bin.tmp", EACCES}},
         "cannot replace {dir}/prefs.bin: " + err(EACCES), -1, 1, {{"link", EPERM}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string store = dir.file("prefs.bin");
        const std::string backup = dir.file("prefs.bak");
        auto inFolder = [&](std::string s) {
            const auto at = s.find("{dir}");
            if (at != std::string::npos) s.replace(at, 5, dir.path());
            return s;
        };
        makeStore(store);
        RecordedCalls rec(dir.path());
        std::vector<std::string> log;
        FilePrefs prefs(store, [&](const std::string& l) { log.push_back(l); }, rec.table());
        log.clear();

        rec.faults = c.faults;
        prefs.setInt("a", 2);
        std::vector<std::string> expected;
        if (!c.failure.empty()) expected.push_back("prefs: write failed (" + inFolder(c.failure) + "), changes kept in memory only");
        EXPECT_EQ(log, expected) << "calls made:\n" << join(rec.calls);
        EXPECT_EQ(prefs.getInt("a", 0), 2);
        EXPECT_EQ(fs::exists(store), c.storeAfter >= 0);
        if (c.storeAfter >= 0) {
            EXPECT_EQ(FilePrefs(store).all(), (Entries{{"a", c.storeAfter}}));
        }
        EXPECT_EQ(FilePrefs(backup).all(), (Entries{{"a", c.backupAfter}}));
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});

        rec.faults = c.thenFaults;
        rec.calls.clear();
        prefs.setInt("a", 3);
        if (!c.failure.empty()) expected.push_back("prefs: writes to " + store + " work again");
        EXPECT_EQ(log, expected) << "calls made:\n" << join(rec.calls);
        EXPECT_EQ(FilePrefs(store).all(), (Entries{{"a", 3}}));
        EXPECT_EQ(FilePrefs(backup).all(), (Entries{{"a", c.backupAtEnd}}));
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace qs
