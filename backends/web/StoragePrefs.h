#pragma once
// The preference store over a browser-like key/value storage: every int is one entry
// "<prefix><key>" holding its decimal text, written through on every set, so closing the page
// loses nothing. The web page uses the browser's local storage; tests use a map.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace qs {

// Where the entries live. Every call may fail (storage full, private mode, disabled).
class KeyValueStorage {
public:
    virtual ~KeyValueStorage() = default;
    // Every entry whose name starts with prefix, the prefix removed; false when unreadable.
    virtual bool readAll(const std::string& prefix, std::map<std::string, std::string>& out) = 0;
    virtual bool write(const std::string& name, const std::string& value) = 0;
    virtual bool remove(const std::string& name) = 0;
};

class StoragePrefs : public Prefs {
public:
    using Logger = std::function<void(const std::string&)>;
    static constexpr const char* kPrefix = "quillstroke/";

    // Loads every entry at once; a value that is not a whole int in range is reported in one
    // log line and left out (it reads as its default).
    StoragePrefs(KeyValueStorage& storage, Logger log = {});

    int getInt(const std::string& key, int defaultValue) const override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    std::vector<std::pair<std::string, int>> all() const override;

    // Strict decimal int: optional '-', digits, no spaces, within int's range.
    static bool parseInt(const std::string& text, int& out);

private:
    void say(const std::string& line) const {
        if (log_) log_(line);
    }
    KeyValueStorage& storage_;
    Logger log_;
    std::map<std::string, int> values_;
    bool writeFailing_ = false;  // reported once until a write succeeds again
};

}  // namespace qs
