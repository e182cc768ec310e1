#pragma once
// Settling what one copy of the game holds with what another copy stored meanwhile.
#include <map>
#include <optional>
#include <string>

#include "platform/prefs.h"

namespace qs {

// One key, three views: `seen` is what this copy last read or wrote for it, `mine` what it holds
// now, `stored` what the store holds now (nullopt: absent). A key this copy did not change takes
// the stored value, so an open copy follows the other's changes; a key it changed keeps its own
// value, except that a raise of a NeverLower key keeps the higher of its value and the stored one.
std::optional<int> mergePref(PrefMerge kind, std::optional<int> seen, std::optional<int> mine,
                             std::optional<int> stored);

// The value under `key`, or nullopt when the map has none.
std::optional<int> prefAt(const std::map<std::string, int>& values, const std::string& key);

// Every key of the three maps settled by mergePref; a rule that is empty means LastWriter.
std::map<std::string, int> mergePrefs(const std::map<std::string, int>& seen, const std::map<std::string, int>& mine,
                                      const std::map<std::string, int>& stored, const PrefMergeRule& rule);

}  // namespace qs
