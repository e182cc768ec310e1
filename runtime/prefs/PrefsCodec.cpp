/*
 * Turns a map of integer preferences into one self-checking block of bytes and back. Encoding
 * writes the header with two blank fields, appends the entries in map order, then fills in the
 * length and checksum. Decoding checks the header, the length and the checksum before it walks the
 * entries, and every failure leaves through refuse(), whose result holds a reason and no values.
 * Both directions share the little-endian helpers, so the bytes do not depend on the machine's own
 * byte order.
 */
#include "runtime/prefs/PrefsCodec.h"

#include <array>
#include <cstring>

namespace qs {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'Q', 'S', 'P', 'F'};

// Entry i is what the byte i leaves after eight single-bit steps, so crc32 can handle a whole byte
// per lookup. For i = 128, seven shifts give 1 and the eighth step gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes that must already exist; unlike putU32 it never grows the vector.
void setU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before shifting, since a top byte of 128 or more would not
    // fit a signed int after a shift by 24.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

DecodedPrefs refuse(std::string why) {
    DecodedPrefs r;
    r.error = std::move(why);
    return r;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = kCrcTable[(c ^ data[i]) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> encodePrefs(const std::map<std::string, int>& values) {
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    putU32(out, kPrefsVersion);
    putU32(out, 0);  // payload length, filled in below
    putU32(out, 0);  // checksum, filled in below
    putU32(out, static_cast<std::uint32_t>(values.size()));
    for (const auto& [key, value] : values) {
        putU32(out, static_cast<std::uint32_t>(key.size()));
        out.insert(out.end(), key.begin(), key.end());
        putU32(out, static_cast<std::uint32_t>(value));
    }
    // For the single entry "a" = 5 the payload is 4 + 4 + 1 + 4 = 13 bytes, and the whole result
    // is 29.
    const std::size_t payload = out.size() - kPrefsHeaderBytes;
    setU32(out, 8, static_cast<std::uint32_t>(payload));
    setU32(out, 12, crc32(out.data() + kPrefsHeaderBytes, payload));
    return out;
}

DecodedPrefs decodePrefs(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return refuse("empty file");
    if (size < kPrefsHeaderBytes) return refuse("truncated header, " + std::to_string(size) + " bytes");
    if (std::memcmp(data, kMagic.data(), kMagic.size()) != 0) return refuse("bad magic");
    const std::uint32_t version = getU32(data + 4);
    if (version != kPrefsVersion) return refuse("unsupported version " + std::to_string(version));
    const std::uint32_t length = getU32(data + 8);
    const std::size_t present = size - kPrefsHeaderBytes;
    if (length != present) {
        return refuse("payload length " + std::to_string(length) + " but " + std::to_string(present) +
                      " bytes present");
    }
    const std::uint8_t* p = data + kPrefsHeaderBytes;
    if (crc32(p, present) != getU32(data + 12)) return refuse("checksum mismatch");

    const std::uint8_t* end = p + present;
    if (end - p < 4) return refuse("missing entry count");
    const std::uint32_t count = getU32(p);
    p += 4;
    // Each entry takes at least 8 bytes, so a count larger than that allows is damage.
    if (count > static_cast<std::size_t>(end - p) / 8) return refuse("entry count too large");

    DecodedPrefs r;
    const std::string* previous = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (end - p < 4) return refuse("entry " + std::to_string(i) + " truncated");
        const std::uint32_t keyLength = getU32(p);
        p += 4;
        // The key length is tested first so the subtraction cannot go negative. With 10 bytes
        // left, a key of 7 leaves 3, too few for the value, and is refused.
        if (keyLength > static_cast<std::size_t>(end - p) || end - p - keyLength < 4) {
            return refuse("entry " + std::to_string(i) + " overruns the payload");
        }
        std::string key(reinterpret_cast<const char*>(p), keyLength);
        p += keyLength;
        const int value = static_cast<int>(getU32(p));
        p += 4;
        // The strict comparison also rejects a repeated key. The pointer stays valid because map
        // nodes do not move on insertion.
        if (previous && !(*previous < key)) return refuse("keys out of order");
        previous = &r.values.emplace_hint(r.values.end(), std::move(key), value)->first;
    }
    // A count lower than the entries present ends the loop early and is caught here.
    if (p != end) return refuse("trailing bytes after the entries");
    r.ok = true;
    return r;
}

DecodedPrefs decodePrefs(const std::vector<std::uint8_t>& bytes) {
    return decodePrefs(bytes.data(), bytes.size());
}

}  // namespace qs
