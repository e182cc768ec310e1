#include "runtime/prefs/PrefsMerge.h"

#include <algorithm>

namespace qs {

std::optional<int> mergePref(PrefMerge kind, std::optional<int> seen, std::optional<int> mine,
                             std::optional<int> stored) {
    // Unchanged here: the stored value is the newer one. A key the other copy removed is kept,
    // since the game itself never removes keys and keeping loses nothing.
    if (mine == seen) return stored ? stored : mine;
    if (!mine) return mine;  // removed here
    if (kind == PrefMerge::NeverLower && stored && (!seen || *mine > *seen)) return std::max(*mine, *stored);
    return mine;
}

std::optional<int> prefAt(const std::map<std::string, int>& values, const std::string& key) {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

std::map<std::string, int> mergePrefs(const std::map<std::string, int>& seen, const std::map<std::string, int>& mine,
                                      const std::map<std::string, int>& stored, const PrefMergeRule& rule) {
    std::map<std::string, int> out;
    auto settle = [&](const std::string& key) {
        if (out.count(key)) return;
        const PrefMerge kind = rule ? rule(key) : PrefMerge::LastWriter;
        if (const auto v = mergePref(kind, prefAt(seen, key), prefAt(mine, key), prefAt(stored, key))) out.emplace(key, *v);
    };
    for (const auto& [key, v] : mine) settle(key);
    for (const auto& [key, v] : stored) settle(key);
    // A key this copy removed that the store no longer has either stays removed; nothing to do.
    return out;
}

}  // namespace qs
