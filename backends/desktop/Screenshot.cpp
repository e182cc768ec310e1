/*
 * Reads the framebuffer back, turns it upright, counts its colours and writes it as a PNG. The stb
 * writer's implementation is compiled here too, so no other source file in the program may define
 * that macro.
 */
#include "backends/desktop/Screenshot.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace qs {

ScreenshotResult saveScreenshot(const std::string& path, int width, int height) {
    ScreenshotResult r;
    if (width <= 0 || height <= 0) {
        r.error = "empty framebuffer";
        return r;
    }
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's rows run bottom to top; a PNG's top to bottom. The frame is opaque.
    std::vector<std::uint8_t> flipped(px.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::unordered_set<std::uint32_t> colours;
    for (int y = 0; y < height; ++y) {
        // In an image 3 rows high, output row 0 is read from GL row 2.
        const std::uint8_t* src = &px[static_cast<std::size_t>(height - 1 - y) * row];
        std::uint8_t* dst = &flipped[static_cast<std::size_t>(y) * row];
        for (int x = 0; x < width; ++x) {
            dst[x * 4 + 0] = src[x * 4 + 0];
            dst[x * 4 + 1] = src[x * 4 + 1];
            dst[x * 4 + 2] = src[x * 4 + 2];
            // Whatever alpha blending left in the framebuffer would otherwise make parts of the
            // PNG see-through.
            dst[x * 4 + 3] = 255;
            // The cap bounds the set's memory and time on large frames, so the reported count
            // stops at 100000.
            if (colours.size() < 100000)
                colours.insert(static_cast<std::uint32_t>(src[x * 4]) << 16 | static_cast<std::uint32_t>(src[x * 4 + 1]) << 8 |
                               src[x * 4 + 2]);
        }
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        r.error = "cannot write " + path;
        return r;
    }
    r.ok = true;
    r.width = width;
    r.height = height;
    r.distinctColours = static_cast<int>(colours.size());
    return r;
}

}  // namespace qs
