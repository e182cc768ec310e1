/*
 * Loads a whole regular file into a string in 16 KB chunks, checking the limit once against the
 * stat size and again as bytes arrive, and leaves the string empty on every result but Ok.
 */
#include "runtime/core/TextFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace qs {

FileRead readFile(const std::string& path, std::size_t limit, std::string& out) {
    out.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileRead::Missing;
    if (static_cast<unsigned long long>(st.st_size) > limit) return FileRead::TooLarge;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return FileRead::Unreadable;
    // Read to the end rather than trusting the size: the file may change in between.
    char buf[16384];
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        out.append(buf, n);
        if (out.size() > limit) {
            ok = false;
            break;
        }
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) {
        // Decided before the clear, which would bring the size to 0 and turn an oversize file into
        // Unreadable.
        const bool tooLarge = out.size() > limit;
        out.clear();
        return tooLarge ? FileRead::TooLarge : FileRead::Unreadable;
    }
    return FileRead::Ok;
}

}  // namespace qs
