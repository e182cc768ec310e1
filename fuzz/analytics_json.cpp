// The JSON texts the analytics code writes from outside strings (event parameters, the service
// recorder): always valid JSON, and for valid UTF-8 the strings read back unchanged. The input
// is split at zero bytes into the strings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "runtime/sdk/EventSink.h"
#include "services/AppmetricaAnalytics.h"

namespace {

using Json = nlohmann::json;

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (more < 0 || s.size() - i <= static_cast<std::size_t>(more)) return false;
        std::uint32_t cp = more == 0 ? c : c & (0x3Fu >> more);
        for (int k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        static const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else {
            parts.back() += static_cast<char>(data[i]);
        }
    }
    bool allValid = true;
    for (const std::string& p : parts) {
        const Json quoted = Json::parse(qs::jsonQuote(p), nullptr, false);
        QS_FUZZ_CHECK(quoted.is_string());
        const bool valid = validUtf8(p);
        allValid = allValid && valid;
        if (valid) QS_FUZZ_CHECK(quoted.get<std::string>() == p);
    }

    const std::string params = qs::AppmetricaAnalytics::GetJsonFromParams(parts);
    const Json doc = Json::parse(params, nullptr, false);
    QS_FUZZ_CHECK(!doc.is_discarded());
    // {"a":{"b":"c"}} for a, b, c: one level of object per element but the last.
    const Json* at = &doc;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        QS_FUZZ_CHECK(at->is_object() && at->size() == 1);
        if (allValid) QS_FUZZ_CHECK(at->begin().key() == parts[i]);
        at = &*at->begin();
    }
    QS_FUZZ_CHECK(at->is_string());
    if (allValid) QS_FUZZ_CHECK(at->get<std::string>() == parts.back());

    const qs::ServiceEvent e("fuzz", "event", parts.front(), "{}", parts.back());
    QS_FUZZ_CHECK(!Json::parse(e.jsonLine(), nullptr, false).is_discarded());
    return 0;
}
