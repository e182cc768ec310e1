// Level file text: parsing never fails without a message, and what the writer makes of any
// accepted level reads back as the same level, written the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/LevelFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    qs::LevelLoad load = qs::parseLevel(text, "fuzz.json");
    if (!load.ok()) {
        QS_FUZZ_CHECK(!load.error->what.empty());
        QS_FUZZ_CHECK(load.level.tubes.empty());
        return 0;
    }
    QS_FUZZ_CHECK(!load.level.tubes.empty());
    const std::string written = qs::writeLevel(load.level);
    qs::LevelLoad again = qs::parseLevel(written, "fuzz.json");
    QS_FUZZ_CHECK(again.ok());
    QS_FUZZ_CHECK(qs::writeLevel(again.level) == written);
    return 0;
}
