#pragma once
// The byte form of the desktop preference store's file (the browser's store keeps one
// local-storage entry per key instead).
//
// Layout, all integers little-endian:
//   0   4  magic "QSPF"
//   4   4  version (1)
//   8   4  payload length in bytes
//   12  4  CRC-32 of the payload
//   16  payload: u32 entry count, then per entry u32 key length, the key bytes, i32 value
// Keys are raw bytes in strictly ascending order, so any text (empty, UTF-8, control characters)
// survives unchanged and a duplicated or reordered entry reads as damage.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qs {

inline constexpr std::uint32_t kPrefsVersion = 1;
inline constexpr std::size_t kPrefsHeaderBytes = 16;

struct DecodedPrefs {
    bool ok = false;
    std::string error;  // why the bytes were refused; empty when ok
    std::map<std::string, int> values;
};

std::vector<std::uint8_t> encodePrefs(const std::map<std::string, int>& values);

// Checks every field against the bytes actually present before using it, so a damaged length
// or count never drives an allocation or a read past the end.
DecodedPrefs decodePrefs(const std::uint8_t* data, std::size_t size);
DecodedPrefs decodePrefs(const std::vector<std::uint8_t>& bytes);

// CRC-32 (the common reflected polynomial 0xEDB88320), as stored in the header.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

}  // namespace qs
