// Two copies of the game on one data folder: progress never goes down, switches follow the
// copy that changed them last, and a second copy says so in its log.
#include <gtest/gtest.h>

#include <optional>

#include "runtime/prefs/FilePrefs.h"
#include "runtime/prefs/PrefsMerge.h"
#include "support/TempDir.h"

namespace qs {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;
constexpr auto N = std::nullopt;

PrefMerge levelsRise(const std::string& key) {
    return key == "level" || key == "highestLevel" ? PrefMerge::NeverLower : PrefMerge::LastWriter;
}

TEST(MergePref, SettlesEachKeyByWhoChangedItAndHow) {
    struct Case {
        const char* what;
        PrefMerge kind;
        std::optional<int> seen, mine, stored, want;
    };
    const Case cases[] = {
        {"unchanged here: the other copy's value", PrefMerge::LastWriter, 1, 1, 0, 0},
        {"unchanged here, lowered there on purpose", PrefMerge::NeverLower, 27, 27, 3, 3},
        {"changed here: last writer wins", PrefMerge::LastWriter, 1, 4, 2, 4},
        {"raised here below the other's raise", PrefMerge::NeverLower, 8, 9, 27, 27},
        {"raised here above the other's", PrefMerge::NeverLower, 8, 30, 27, 30},
        {"first set here, already higher there", PrefMerge::NeverLower, N, 1, 10, 10},
        {"lowered here on purpose", PrefMerge::NeverLower, 27, 3, 27, 3},
        {"removed there, kept here", PrefMerge::NeverLower, 5, 5, N, 5},
        {"removed here", PrefMerge::LastWriter, 5, N, 5, N},
        {"new there", PrefMerge::LastWriter, N, N, 7, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(mergePref(c.kind, c.seen, c.mine, c.stored), c.want) << c.what;
}

// The probe's case: two windows load level 8; one plays on to 27, the other then wins once.
TEST(FilePrefsCopies, ASecondWindowNeverUndoesTheFirstOnesProgress) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.bin");
    {
        FilePrefs seed(store);
        seed.setInt("level", 8);
        seed.setInt("highestLevel", 8);
        seed.setInt("isSoundon", 1);
    }
    std::vector<std::string> log;
    FilePrefs first(store);
    FilePrefs second(store, [&](const std::string& l) { log.push_back(l); });
    first.setMergeRule(levelsRise);
    second.setMergeRule(levelsRise);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("prefs: another copy of the game is running on " + dir.path(), 0), 0u) << log[1];

    for (int level = 9; level <= 27; ++level) {
        first.setInt("highestLevel", level);
        first.setInt("level", level);
    }
    first.setInt("isSoundon", 0);
    second.setInt("level", 9);  // the stale window's win
    EXPECT_EQ(second.getInt("level", 0), 27);
    EXPECT_EQ(second.getInt("highestLevel", 0), 27);  // followed, so the game raises nothing
    EXPECT_EQ(second.getInt("isSoundon", 1), 0);  // followed, not written back
    second.setInt("isSoundon", 1);                // and its own later change wins
    EXPECT_EQ(log.back(), "prefs: another copy of the game changed " + store + "; merged with it");

    // A level chosen in the grid of one window is that window's own lowering: it stands.
    first.setInt("level", 2);
    EXPECT_EQ(FilePrefs(store).all(), (Entries{{"highestLevel", 27}, {"isSoundon", 1}, {"level", 2}}));
    second.setInt("SelectedSkin", 4);
    EXPECT_EQ(FilePrefs(store).all(),
              (Entries{{"SelectedSkin", 4}, {"highestLevel", 27}, {"isSoundon", 1}, {"level", 2}}));
}

}  // namespace
}  // namespace qs
