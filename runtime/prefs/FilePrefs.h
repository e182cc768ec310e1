#pragma once
// The desktop preference store: one file, rewritten in full on every change.
//
// A write goes to "<store>.tmp", is flushed to disk and renamed over the store; before that the
// current good store is hard-linked as the backup ("prefs.bak" beside "prefs.bin"), so at every
// moment the store name holds a complete file and the backup holds the previous one. Loading
// takes the store, else the backup, else starts empty, and says which in exactly one log line.
// When either file exists but cannot be read (permission denied, an I/O error), it is not
// damage: changes are then kept in memory for the run and neither file is written.
//
// Copies of the game may share the folder (two windows). Each write holds an advisory lock,
// reads the store as it is now and merges it with this copy's values by the merge rule, so one
// copy never writes back an older memory over the other's progress; the merged values become
// this copy's. A copy that starts while another runs says so in its log.
// Not thread-safe within one copy: one owner, one thread.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <memory>

#include "platform/prefs.h"
#include "runtime/prefs/FileCalls.h"
#include "runtime/prefs/PrefsLock.h"

namespace qs {

class FilePrefs : public Prefs {
public:
    using Logger = std::function<void(const std::string&)>;

    // Every file-system call goes through `calls`; a test passes its own to watch or fail them.
    explicit FilePrefs(std::string storePath, Logger log = {}, FileCalls calls = FileCalls::system());

    int getInt(const std::string& key, int defaultValue) const override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    std::vector<std::pair<std::string, int>> all() const override;
    void setMergeRule(PrefMergeRule rule) override { mergeRule_ = std::move(rule); }
    bool keepsChanges() const override { return !readOnly_ && !writeFailing_; }

    // The points inside a write, in order. A test can crash the writer at each to show that
    // every intermediate state of the files loads as the old or the new values.
    enum class WriteStep { TempFlushed, BackupLinked, BackupReplaced, StoreReplaced };
    void setStepHook(std::function<void(WriteStep)> hook) { stepHook_ = std::move(hook); }

    const std::string& storePath() const { return storePath_; }
    const std::string& backupPath() const { return backupPath_; }

    // Files larger than this are refused unread.
    static constexpr long long kMaxFileBytes = 64ll << 20;

private:
    void load();
    void save();
    void mergeWithStored();
    void refreshBackup();
    void say(const std::string& line) const;
    void step(WriteStep s) const;

    std::string storePath_;
    std::string backupPath_;
    std::string tempPath_;
    std::string backupTempPath_;
    std::string dirPath_;
    Logger log_;
    FileCalls fs_;
    std::function<void(WriteStep)> stepHook_;
    std::map<std::string, int> values_;
    // What this copy last read from or wrote to the store: a key whose value differs from it
    // was changed here.
    std::map<std::string, int> seen_;
    PrefMergeRule mergeRule_;
    std::unique_ptr<PrefsLock> lock_;
    bool otherWriterSaid_ = false;
    // The file under the store name is known to be complete and valid (loaded or written by
    // us); only then may it become the backup.
    bool storeGood_ = false;
    bool writeFailing_ = false;
    bool backupFailing_ = false;
    // A copy could not be read, so nothing is written this run (see load()).
    bool readOnly_ = false;
};

}  // namespace qs
