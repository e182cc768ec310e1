/*
 * Keeps integer preferences in memory over a string key-value storage that other writers may
 * change too. values_ is what the game reads, and seen_ is the value last known to be in storage,
 * the base from which changes on both sides are merged. The constructor fills both, setInt()
 * merges and writes through, and changedElsewhere() takes in a change made outside. If the first
 * read fails, the storage is left alone for the rest of the session.
 */
#include "backends/web/StoragePrefs.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "platform/json_depth.h"

#include "runtime/prefs/PrefsMerge.h"

namespace qs {

// Reads one JSON value per line: ["key","value"] is an entry, {"skipped":"name"} names one that
// could not be read. Empty lines are passed over, and for a repeated key the last line wins.
StorageEntries decodeStorageEntries(std::string_view text) {
    StorageEntries out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // The depth is checked before parsing, and parsing reports bad input as a discarded value
        // instead of throwing. Either way the line fails both shape tests and counts as
        // unreadable.
        const auto j = jsonDepthWithin(line) ? nlohmann::json::parse(line, nullptr, false) : nlohmann::json();
        if (j.is_array() && j.size() == 2 && j[0].is_string() && j[1].is_string()) {
            out.entries[j[0].get<std::string>()] = j[1].get<std::string>();
        } else if (j.is_object() && j.contains("skipped") && j["skipped"].is_string()) {
            out.skipped.push_back(j["skipped"].get<std::string>());
        } else {
            out.skipped.push_back("(unreadable entry)");
        }
    }
    return out;
}

bool StoragePrefs::parseInt(const std::string& text, int& out) {
    // The longest int, -2147483648, has 11 characters, so this limit also keeps the sum far inside
    // a long long. 2147483648 gets through here and is turned down by the range check.
    if (text.empty() || text.size() > 11) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (text[0] == '-') v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

StoragePrefs::StoragePrefs(KeyValueStorage& storage, Logger log) : storage_(storage), log_(std::move(log)) {
    std::map<std::string, std::string> raw;
    if (!storage_.readAll(kPrefix, raw)) {
        unreadable_ = true;
        say("prefs: local storage cannot be read; changes are kept for this session only");
        return;
    }
    for (const std::string& name : storage_.skippedEntries())
        say("prefs: local storage entry \"" + name + "\" cannot be read; skipped");
    int damaged = 0;
    std::string first;
    for (auto& [key, text] : raw) {
        int v = 0;
        if (parseInt(text, v)) {
            values_[key] = v;
        } else if (damaged++ == 0) {
            first = key;
        }
    }
    // Damaged values are in neither map, so getInt() answers with the caller's default for them.
    seen_ = values_;
    if (damaged)
        say("prefs: " + std::to_string(damaged) + " damaged value(s) in local storage ignored (first: \"" + first + "\")");
    else if (values_.empty())
        say("prefs: no store, fresh install");
    else
        say("prefs: loaded " + std::to_string(values_.size()) + " value(s) from local storage");
}

int StoragePrefs::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void StoragePrefs::changedElsewhere(const std::string& key, const std::string* value) {
    int v = 0;
    // A null value, a removal elsewhere, is ignored, and the value held here stays.
    if (unreadable_ || !value || !parseInt(*value, v)) return;
    const PrefMerge kind = mergeRule_ ? mergeRule_(key) : PrefMerge::LastWriter;
    if (const auto merged = mergePref(kind, prefAt(seen_, key), prefAt(values_, key), v)) values_[key] = *merged;
    // The base becomes what storage now holds, not the merged result, which is not written back
    // here.
    seen_[key] = v;
}

void StoragePrefs::setInt(const std::string& key, int value) {
    if (unreadable_) {
        values_[key] = value;
        return;
    }
    const std::string name = kPrefix + key;
    std::string text;
    int stored = 0;
    // Storage is read again before each write, so a change made elsewhere and not yet announced is
    // merged and not overwritten. The value kept may therefore differ from the one asked for.
    const bool present = storage_.read(name, text) && parseInt(text, stored);
    const PrefMerge kind = mergeRule_ ? mergeRule_(key) : PrefMerge::LastWriter;
    value = mergePref(kind, prefAt(seen_, key), value, present ? std::optional<int>(stored) : std::nullopt).value_or(value);
    values_[key] = value;
    if (storage_.write(name, std::to_string(value))) {
        // The base moves only after a successful write, which also lets the next failure be logged
        // again.
        seen_[key] = value;
        writeFailing_ = false;
    } else if (!writeFailing_) {
        writeFailing_ = true;
        say("prefs: local storage refused a write (\"" + key + "\"); values are kept for this session only");
    }
}

bool StoragePrefs::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void StoragePrefs::deleteKey(const std::string& key) {
    values_.erase(key);
    seen_.erase(key);
    if (unreadable_) return;
    // The removal comes first in the condition so that it is tried even while failures are no
    // longer logged.
    if (!storage_.remove(kPrefix + key) && !writeFailing_) {
        writeFailing_ = true;
        say("prefs: local storage refused to delete \"" + key + "\"");
    }
}

std::vector<std::pair<std::string, int>> StoragePrefs::all() const { return {values_.begin(), values_.end()}; }

}  // namespace qs
