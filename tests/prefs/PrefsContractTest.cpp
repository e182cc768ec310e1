// What every preference store promises, run against each implementation, and the file store's
// round trip of awkward keys and extreme values through a reopen.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>

#include "support/TempDir.h"
#include "runtime/prefs/FilePrefs.h"
#include "runtime/prefs/MemoryPrefs.h"

namespace qs {
namespace {

// The temporary folder belongs to the fixture while each store is a local of the test body, so the
// folder still exists when the store closes.
template <class T>
class PrefsContract : public ::testing::Test {
protected:
    std::unique_ptr<Prefs> make() {
        // Only the chosen branch is instantiated, so a store type that needs a path and one that
        // needs nothing can share this fixture.
        if constexpr (std::is_same_v<T, FilePrefs>) {
            return std::make_unique<FilePrefs>(dir_.file("prefs.bin"));
        } else {
            return std::make_unique<T>();
        }
    }
    test::TempDir dir_;
};

using Stores = ::testing::Types<MemoryPrefs, FilePrefs>;
TYPED_TEST_SUITE(PrefsContract, Stores);

TYPED_TEST(PrefsContract, ReadsDefaultsWritesDeletesAndListsSorted) {
    // The base class depends on T, so make() is found only through this->.
    auto prefs = this->make();
    EXPECT_FALSE(prefs->hasKey("level"));
    EXPECT_EQ(prefs->getInt("level", 7), 7);

    prefs->setInt("level", 3);
    prefs->setInt("SkinUnlocked3", 10);
    prefs->setInt("bgSkin", 0);
    prefs->setInt("level", 4);
    EXPECT_TRUE(prefs->hasKey("bgSkin"));
    EXPECT_EQ(prefs->getInt("level", 7), 4);
    EXPECT_EQ(prefs->getInt("bgSkin", 5), 0);  // a stored zero is not the default

    prefs->deleteKey("SkinUnlocked3");
    // Deleting a key that was never stored must change nothing.
    prefs->deleteKey("never-set");
    EXPECT_FALSE(prefs->hasKey("SkinUnlocked3"));
    EXPECT_EQ(prefs->getInt("SkinUnlocked3", -1), -1);

    using Entries = std::vector<std::pair<std::string, int>>;
    // The second write to "level" replaced the first: one entry remains, holding 4.
    EXPECT_EQ(prefs->all(), (Entries{{"bgSkin", 0}, {"level", 4}}));
}

TEST(FilePrefs, AwkwardKeysAndExtremeValuesSurviveAReopen) {
    test::TempDir dir;
    // The explicit length 10 (3 + 1 + 6) keeps the bytes after the embedded zero, where a plain
    // literal would stop at "nul".
    const std::map<std::string, int> values = {
        {"", 1},
        {" ", INT_MIN},
        {"with \"quotes\" and 'apostrophes'", INT_MAX},
        {"line\nbreak\r\ttab", -1},
        {std::string("nul\0inside", 10), 0},
        {"\xC3\xA9t\xC3\xA9 \xE2\x9C\x8E \xF0\x9F\x8E\xA8", 123456789},
        {"\xFF\xFE not UTF-8", -987654321},
        {"key = value; # not a comment", 42},
        {std::string(5000, 'k'), INT_MIN + 1},
    };
    {
        // The inner scope destroys this store first, so the reopened one can know only what
        // reached the file.
        FilePrefs prefs(dir.file("prefs.bin"));
        for (const auto& [key, value] : values) prefs.setInt(key, value);
        prefs.setInt("doomed", 5);
        prefs.deleteKey("doomed");
    }
    std::vector<std::string> log;
    FilePrefs reopened(dir.file("prefs.bin"), [&](const std::string& line) { log.push_back(line); });
    EXPECT_EQ(reopened.all(), (std::vector<std::pair<std::string, int>>(values.begin(), values.end())));
    // One line and no other: the reopen reported neither damage nor another running copy.
    EXPECT_EQ(log, std::vector<std::string>{"prefs: loaded " + dir.file("prefs.bin")});
}

}  // namespace
}  // namespace qs
