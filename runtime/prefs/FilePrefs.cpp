#include "runtime/prefs/FilePrefs.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include "runtime/prefs/PrefsCodec.h"
#include "runtime/prefs/PrefsMerge.h"

namespace qs {

namespace {

std::string errnoText() { return std::strerror(errno); }

// Unreadable: the file may be fine but we cannot see it (permission denied, I/O error), so it
// must not be replaced. Damaged: we read it and it is not a store.
enum class ReadState { Missing, Unreadable, Damaged, Good };

struct ReadResult {
    ReadState state = ReadState::Missing;
    std::string why;
    std::map<std::string, int> values;
};

ReadResult readStore(const FileCalls& fs, const std::string& path) {
    ReadResult r;
    const int fd = fs.open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ENOENT) return r;
        r.state = ReadState::Unreadable;
        r.why = "cannot open: " + errnoText();
        return r;
    }
    r.state = ReadState::Damaged;
    struct stat st {};
    if (fs.stat(fd, &st) != 0) {
        r.state = ReadState::Unreadable;
        r.why = "cannot stat: " + errnoText();
    } else if (!S_ISREG(st.st_mode)) {
        r.why = "not a regular file";
    } else if (st.st_size > FilePrefs::kMaxFileBytes) {
        r.why = "file too large, " + std::to_string(st.st_size) + " bytes";
    } else {
        // Read to the end rather than trusting the size, in case the file changed meanwhile;
        // one byte past the limit is enough to know it is too large.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
        std::size_t got = 0;
        bool failed = false;
        for (;;) {
            if (got == bytes.size()) {
                if (bytes.size() > static_cast<std::size_t>(FilePrefs::kMaxFileBytes)) break;
                bytes.resize(bytes.size() * 2);
            }
            const ssize_t n = fs.read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.state = ReadState::Unreadable;
                r.why = "cannot read: " + errnoText();
                failed = true;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (!failed) {
            if (got > static_cast<std::size_t>(FilePrefs::kMaxFileBytes)) {
                r.why = "file too large";
            } else {
                DecodedPrefs d = decodePrefs(bytes.data(), got);
                if (d.ok) {
                    r.state = ReadState::Good;
                    r.values = std::move(d.values);
                } else {
                    r.why = d.error;
                }
            }
        }
    }
    fs.close(fd);
    return r;
}

bool writeAll(const FileCalls& fs, int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = fs.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool flushFolder(const FileCalls& fs, const std::string& dir) {
    const int fd = fs.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = fs.flush(fd) == 0;
    const int saved = errno;
    fs.close(fd);
    errno = saved;
    return ok;
}

}  // namespace

FilePrefs::FilePrefs(std::string storePath, Logger log, FileCalls calls)
    : storePath_(std::move(storePath)), log_(std::move(log)), fs_(std::move(calls)) {
    const std::string suffix = ".bin";
    const bool binary = storePath_.size() > suffix.size() &&
                        storePath_.compare(storePath_.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string stem = binary ? storePath_.substr(0, storePath_.size() - suffix.size()) : storePath_;
    backupPath_ = stem + ".bak";
    tempPath_ = storePath_ + ".tmp";
    backupTempPath_ = backupPath_ + ".tmp";
    const auto slash = storePath_.find_last_of('/');
    dirPath_ = slash == std::string::npos ? "." : slash == 0 ? "/" : storePath_.substr(0, slash);
    lock_ = std::make_unique<PrefsLock>(stem + ".lock", stem + ".run");
    {
        PrefsLock::Write held(*lock_);
        load();
    }
    if (lock_->anotherCopyRunning())
        say("prefs: another copy of the game is running on " + dirPath_ + "; each write merges with what it stored");
}

void FilePrefs::say(const std::string& line) const {
    if (log_) log_(line);
}

void FilePrefs::step(WriteStep s) const {
    if (stepHook_) stepHook_(s);
}

namespace {

std::string describe(const char* what, const ReadResult& r) {
    switch (r.state) {
    case ReadState::Missing: return std::string("no ") + what;
    case ReadState::Unreadable: return std::string(what) + " cannot be read (" + r.why + ")";
    case ReadState::Damaged: return std::string(what) + " damaged (" + r.why + ")";
    case ReadState::Good: break;
    }
    return std::string(what) + " good";
}

}  // namespace

void FilePrefs::load() {
    ReadResult store = readStore(fs_, storePath_);
    if (store.state == ReadState::Good) {
        values_ = std::move(store.values);
        seen_ = values_;
        storeGood_ = true;
        say("prefs: loaded " + storePath_);
        return;
    }
    ReadResult backup = readStore(fs_, backupPath_);
    // A file we cannot read may hold the player's progress; writing would replace it (the
    // store) or make a newer store that hides it (the backup). Until the next start, changes
    // live in memory only.
    readOnly_ = store.state == ReadState::Unreadable || backup.state == ReadState::Unreadable;
    const std::string tail = readOnly_ ? "; changes kept in memory only" : "";
    if (store.state == ReadState::Missing && backup.state == ReadState::Missing) {
        say("prefs: no store, fresh install");
    } else if (backup.state == ReadState::Good) {
        values_ = std::move(backup.values);
        seen_ = values_;
        say("prefs: " + describe("store", store) + ", loaded backup " + backupPath_ + tail);
    } else {
        say("prefs: " + describe("store", store) + ", " + describe("backup", backup) + ", starting empty" + tail);
    }
}

void FilePrefs::refreshBackup() {
    // The current store becomes the backup through a second name for the same file, so the
    // store name never goes missing. Where hard links are not supported, renaming the store
    // to the backup still leaves a good copy under one of the two names at every moment.
    std::string failure;
    fs_.unlink(backupTempPath_.c_str());
    if (fs_.link(storePath_.c_str(), backupTempPath_.c_str()) == 0) {
        step(WriteStep::BackupLinked);
        // Renaming between two names of one file does nothing, so the spare name is removed
        // either way.
        if (fs_.rename(backupTempPath_.c_str(), backupPath_.c_str()) == 0) {
            step(WriteStep::BackupReplaced);
        } else {
            failure = errnoText();
        }
        fs_.unlink(backupTempPath_.c_str());
    } else if (fs_.rename(storePath_.c_str(), backupPath_.c_str()) == 0) {
        storeGood_ = false;
        step(WriteStep::BackupReplaced);
    } else {
        failure = errnoText();
    }
    if (failure.empty()) {
        if (backupFailing_) say("prefs: backup " + backupPath_ + " refreshed again");
        backupFailing_ = false;
    } else if (!backupFailing_) {
        backupFailing_ = true;
        say("prefs: backup " + backupPath_ + " cannot be refreshed (" + failure + "); the store is still written");
    }
}

void FilePrefs::mergeWithStored() {
    ReadResult now = readStore(fs_, storePath_);
    // Only a good store is merged; a damaged or missing one is replaced by this copy's values.
    if (now.state != ReadState::Good) return;
    if (now.values != seen_ && !otherWriterSaid_) {
        otherWriterSaid_ = true;
        say("prefs: another copy of the game changed " + storePath_ + "; merged with it");
    }
    values_ = mergePrefs(seen_, values_, now.values, mergeRule_);
    seen_ = std::move(now.values);
    storeGood_ = true;
}

void FilePrefs::save() {
    if (readOnly_) return;
    PrefsLock::Write held(*lock_);
    mergeWithStored();
    const std::vector<std::uint8_t> bytes = encodePrefs(values_);
    std::string failure;

    // A fresh file under the temporary name: a leftover is removed first, and whatever appears
    // there meanwhile (a planted symlink above all) makes the create fail instead of being
    // followed or reused.
    fs_.unlink(tempPath_.c_str());
    const int fd = fs_.open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        failure = "cannot create " + tempPath_ + ": " + errnoText();
    } else {
        if (!writeAll(fs_, fd, bytes)) {
            failure = "cannot write " + tempPath_ + ": " + errnoText();
        } else if (fs_.flush(fd) != 0) {
            failure = "cannot flush " + tempPath_ + ": " + errnoText();
        }
        if (fs_.close(fd) != 0 && failure.empty()) failure = "cannot close " + tempPath_ + ": " + errnoText();
        if (!failure.empty()) fs_.unlink(tempPath_.c_str());
    }

    if (failure.empty()) step(WriteStep::TempFlushed);
    if (failure.empty() && storeGood_) refreshBackup();
    if (failure.empty()) {
        if (fs_.rename(tempPath_.c_str(), storePath_.c_str()) == 0) {
            storeGood_ = true;
            // The store now holds these values, even if the folder flush below fails: the next
            // merge must not take them for another copy's change.
            seen_ = values_;
            step(WriteStep::StoreReplaced);
        } else {
            failure = "cannot replace " + storePath_ + ": " + errnoText();
            fs_.unlink(tempPath_.c_str());
        }
    }
    if (failure.empty() && !flushFolder(fs_, dirPath_)) failure = "cannot flush folder " + dirPath_ + ": " + errnoText();

    if (failure.empty()) {
        if (writeFailing_) say("prefs: writes to " + storePath_ + " work again");
        writeFailing_ = false;
        return;
    }
    // Values stay in memory for this run; the log says once that they are not being kept.
    if (!writeFailing_) say("prefs: write failed (" + failure + "), changes kept in memory only");
    writeFailing_ = true;
}

int FilePrefs::getInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void FilePrefs::setInt(const std::string& key, int value) {
    const auto it = values_.find(key);
    // An unchanged value needs no write, unless the file does not yet hold what memory holds.
    if (it != values_.end() && it->second == value && storeGood_ && !writeFailing_) return;
    values_[key] = value;
    save();
}

bool FilePrefs::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void FilePrefs::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    save();
}

std::vector<std::pair<std::string, int>> FilePrefs::all() const { return {values_.begin(), values_.end()}; }

}  // namespace qs
