#pragma once
// The preference store: ints under text keys. Every write is durable when it returns.
#include <string>
#include <vector>

namespace qs {

class Prefs {
public:
    virtual ~Prefs() = default;
    virtual int getInt(const std::string& key, int defaultValue) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    // Every key and value, sorted by key (for snapshots and the simulator's last line).
    virtual std::vector<std::pair<std::string, int>> all() const = 0;
};

}  // namespace qs
