// What the page hands over from local storage: every line is an entry, a skipped entry or
// rubbish, and the store built on it keeps exactly the entries that are whole ints.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/web/StoragePrefs.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Backs StoragePrefs with the decoded entries: reads hand over `read`, while writes and removals
// report success but change nothing, so `read` stays fit for comparison afterwards.
struct Storage : qs::KeyValueStorage {
    qs::StorageEntries read;
    bool readAll(const std::string&, std::map<std::string, std::string>& out) override {
        out = read.entries;
        return true;
    }
    std::vector<std::string> skippedEntries() const override { return read.skipped; }
    bool write(const std::string&, const std::string&) override { return true; }
    bool remove(const std::string&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Storage storage;
    storage.read = qs::decodeStorageEntries(text);
    std::size_t lines = 0;
    // Counts non-empty lines, with or without a final newline: "a\n\nb" has line ends at 1, 2 and
    // 4 and counts 2.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (end > at) ++lines;
        at = end + 1;
    }
    QS_FUZZ_CHECK(storage.read.skipped.size() <= lines);
    // An upper bound, not an equality, since lines repeating a key share one map entry.
    QS_FUZZ_CHECK(storage.read.entries.size() + storage.read.skipped.size() <= lines);

    qs::StoragePrefs prefs(storage);
    std::size_t ints = 0;
    for (auto& [key, value] : storage.read.entries) {
        int v = 0;
        if (!qs::StoragePrefs::parseInt(value, v)) {
            QS_FUZZ_CHECK(!prefs.hasKey(key));
            continue;
        }
        ++ints;
        // hasKey must be asked too: for a stored 0, getInt's fallback of 0 would hide a missing
        // key.
        QS_FUZZ_CHECK(prefs.hasKey(key) && prefs.getInt(key, 0) == v);
        int back = 0;
        // Compares numbers, not text, so the stored spelling may differ from to_string's.
        QS_FUZZ_CHECK(qs::StoragePrefs::parseInt(std::to_string(v), back) && back == v);
    }
    // With the checks per key above, equal counts rule out extra keys.
    QS_FUZZ_CHECK(prefs.all().size() == ints);
    return 0;
}
