#pragma once
// A preference store that lives only as long as the object: for tests and tools.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace qs {

class MemoryPrefs : public Prefs {
public:
    MemoryPrefs() = default;
    explicit MemoryPrefs(std::map<std::string, int> values) : values_(std::move(values)) {}

    int getInt(const std::string& key, int defaultValue) const override;
    void setInt(const std::string& key, int value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    std::vector<std::pair<std::string, int>> all() const override;

private:
    std::map<std::string, int> values_;
};

}  // namespace qs
