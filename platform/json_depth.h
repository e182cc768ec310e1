#pragma once
// Every JSON text the game reads (levels, build settings, the remote document, the web page's
// entries) is checked for depth before it is parsed: a parsed tree is copied, compared and
// freed by recursion, so a small text nested thousands deep would overflow the stack. Real
// documents are a handful of levels deep.
#include <string_view>

namespace qs {

inline constexpr int kMaxJsonDepth = 64;

// Whether no array or object in `text` is nested deeper than `limit`, counting brackets outside
// strings. One pass, no allocation; text that is not JSON at all passes and fails its parse.
inline bool jsonDepthWithin(std::string_view text, int limit = kMaxJsonDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace qs
