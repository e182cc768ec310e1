/*
 * Keeps preferences directly in an ordered in-memory map, so a missing key yields the caller's
 * default, deleting an absent key does nothing, and all() lists entries in ascending key order.
 */
#include "runtime/prefs/MemoryPrefs.h"

namespace qs {

int MemoryPrefs::getInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void MemoryPrefs::setInt(const std::string& key, int value) { values_[key] = value; }

bool MemoryPrefs::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void MemoryPrefs::deleteKey(const std::string& key) { values_.erase(key); }

std::vector<std::pair<std::string, int>> MemoryPrefs::all() const {
    return {values_.begin(), values_.end()};
}

}  // namespace qs
