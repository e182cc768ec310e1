// Label text from outside (level titles, store and remote values): UTF-8 decoding and layout at
// the sizes and boxes the game uses give finite quads, never more than one per character. The
// first two bytes choose the size, the box and the alignment; the rest is the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "backends/gl/FontData.h"
#include "backends/gl/TextLayout.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool finite(const qs::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const float kSizes[] = {0, 1e-6f, 0.5f, 12, 36, 80, 400};
    static const float kWidths[] = {0, 1, 50, 300, 1080};
    const float fontSize = kSizes[data[0] % (sizeof kSizes / sizeof kSizes[0])];
    const float width = kWidths[data[1] % (sizeof kWidths / sizeof kWidths[0])];
    const auto align = static_cast<qs::Text::Align>((data[0] >> 4) % 3);
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const auto codes = qs::decodeUtf8(text);
    QS_FUZZ_CHECK(codes.size() <= text.size());

    const qs::TextLayout layout = qs::layoutText(qs::bakedFont(), text, fontSize, {0, 0, width, 200}, align);
    QS_FUZZ_CHECK(layout.quads.size() <= codes.size());
    for (const qs::GlyphQuad& q : layout.quads) {
        QS_FUZZ_CHECK(finite(q.rect));
        QS_FUZZ_CHECK(std::isfinite(q.u0) && std::isfinite(q.v0) && std::isfinite(q.u1) && std::isfinite(q.v1));
    }
    return 0;
}
