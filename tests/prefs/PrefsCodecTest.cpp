// The byte layout is what stores already on players' machines hold: changing it by accident
// would make every existing store read as damaged.
#include <gtest/gtest.h>

#include "runtime/prefs/PrefsCodec.h"

namespace qs {
namespace {

TEST(PrefsCodec, LayoutIsPinned) {
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc32(check, sizeof check), 0xCBF43926u);  // the standard CRC-32 check value

    const std::vector<std::uint8_t> expected = {
        'Q', 'S', 'P', 'F',          // magic
        1, 0, 0, 0,                  // version
        14, 0, 0, 0,                 // payload length
        0xD8, 0xF7, 0x1C, 0x0E,      // CRC-32 of the payload
        1, 0, 0, 0,                  // entry count
        2, 0, 0, 0, 'a', 'b',        // key length, key
        0xFE, 0xFF, 0xFF, 0xFF,      // value -2
    };
    EXPECT_EQ(encodePrefs({{"ab", -2}}), expected);
    const DecodedPrefs decoded = decodePrefs(expected);
    EXPECT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.values, (std::map<std::string, int>{{"ab", -2}}));
}

}  // namespace
}  // namespace qs
