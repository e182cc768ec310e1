#pragma once
// The preference store: ints under text keys. Every write is durable when it returns.
#include <functional>
#include <string>
#include <vector>

namespace qs {

// How a write settles a key that another copy of the game (a second window or tab on the same
// data) changed since this copy last saw it.
enum class PrefMerge {
    LastWriter,  // the copy that changed the key last wins (switches, selections)
    NeverLower,  // progress: a raise keeps the higher of the two values; only this copy's own
                 // deliberate lowering (a level chosen in the level grid) goes down
};
using PrefMergeRule = std::function<PrefMerge(const std::string& key)>;

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int getInt(const std::string& key, int defaultValue) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    // Every key and value, sorted by key (for snapshots and the simulator's last line).
    virtual std::vector<std::pair<std::string, int>> all() const = 0;
    // Stores shared between copies of the game merge with what is stored before each write;
    // keys the rule does not name are last writer wins. Stores of one copy ignore it.
    virtual void setMergeRule(PrefMergeRule) {}
    // False once a change could not be stored (storage full, refused or unreadable): from then
    // on the values live for this run only, and the game tells the player so.
    virtual bool keepsChanges() const { return true; }
};

}  // namespace qs
