#pragma once
// The preference store over a browser-like key/value storage: every int is one entry
// "<prefix><key>" holding its decimal text, written through on every set, so closing the page
// loses nothing. Two pages of the game share the entries: a write first reads the entry as it
// is now and merges by the merge rule, and the storage event keeps each page's memory current. The web page uses the browser's local storage; tests use a map.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace qs {

// Where the entries live. Every call may fail (storage full, private mode, disabled).
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    // Every readable entry whose name starts with prefix, the prefix removed; false when the
    // storage as a whole cannot be read. An entry that cannot be read on its own is left out.
    virtual bool readAll(const std::string& prefix, std::map<std::string, std::string>& out) = 0;
    // The entries the last readAll left out, by a printable form of their name.
    virtual std::vector<std::string> skippedEntries() const { return {}; }
    // One entry as it is now; false when it is absent or cannot be read.
    virtual bool read(const std::string& name, std::string& out) {
        (void)name;
        (void)out;
        return false;
    }
    virtual bool write(const std::string& name, const std::string& value) = 0;
    virtual bool remove(const std::string& name) = 0;
};

// The text the page hands over for readAll: one JSON document per line, so one bad entry
// never spoils the others. ["name", "value"] is an entry (prefix already removed);
// {"skipped": "name"} is an entry the page could not pass on (a name or value that is not
// well-formed text). Any other line is skipped as "(unreadable entry)".
struct StorageEntries {
    std::map<std::string, std::string> entries;
    std::vector<std::string> skipped;
};
StorageEntries decodeStorageEntries(std::string_view text);

class StoragePrefs : public Prefs {
public:
    using Logger = std::function<void(const std::string&)>;
    static constexpr const char* kPrefix = "quillstroke/";

    // Loads every entry at once. A value that is not a whole int in range is reported in one
    // log line and left out (it reads as its default); an entry the storage could not read is
    // reported in one line each. When the storage cannot be read at all, nothing is written
    // to it for the rest of the session, so what it holds is never overwritten blind.
    StoragePrefs(KeyValueStorage& storage, Logger log = {});

    int getInt(const std::string& key, int defaultValue) const override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    std::vector<std::pair<std::string, int>> all() const override;

    void setMergeRule(PrefMergeRule rule) override { mergeRule_ = std::move(rule); }
    bool keepsChanges() const override { return !unreadable_ && !writeFailing_; }

    // Another page of the game changed an entry (the browser's storage event): this page
    // takes the value unless it holds an unsaved raise of its own. `value` null: removed, which
    // is ignored, so what this page holds is not lost.
    void changedElsewhere(const std::string& key, const std::string* value);

    // Strict decimal int: optional '-', digits, no spaces, within int's range.
    static bool parseInt(const std::string& text, int& out);

private:
    void say(const std::string& line) const {
        if (log_) log_(line);
    }
    KeyValueStorage& storage_;
    Logger log_;
    std::map<std::string, int> values_;
    // What this page last read or wrote per key: a value that differs was changed here.
    std::map<std::string, int> seen_;
    PrefMergeRule mergeRule_;
    bool unreadable_ = false;    // storage not read: values are for this session only
    bool writeFailing_ = false;  // reported once until a write succeeds again
};

}  // namespace qs
