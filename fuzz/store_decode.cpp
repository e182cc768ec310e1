// The preference store's bytes: decoding checks every field, and a store it accepts is exactly
// what the encoder writes for its values. The same bytes as a file on disk load without harm.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "runtime/prefs/FilePrefs.h"
#include "runtime/prefs/PrefsCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qs::DecodedPrefs decoded = qs::decodePrefs(data, size);
    if (decoded.ok) {
        QS_FUZZ_CHECK(qs::encodePrefs(decoded.values) == std::vector<std::uint8_t>(data, data + size));
    } else {
        QS_FUZZ_CHECK(!decoded.error.empty());
        QS_FUZZ_CHECK(decoded.values.empty());
    }

    const std::string store = qs::fuzz::scratchFolder() + "/prefs.bin";
    FILE* f = std::fopen(store.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::remove((qs::fuzz::scratchFolder() + "/prefs.bak").c_str());
    int lines = 0;
    qs::FilePrefs prefs(store, [&](const std::string&) { ++lines; });
    QS_FUZZ_CHECK(lines == 1);
    const std::vector<std::pair<std::string, int>> expected(decoded.values.begin(), decoded.values.end());
    QS_FUZZ_CHECK(prefs.all() == expected);
    return 0;
}
