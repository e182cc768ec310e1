/*
 * Checks the level files in the source tree as one set: their numbering, titles, packs, order of
 * difficulty and reproducibility. Every test loads the folder afresh and shares nothing with the
 * others but the path. The position of a level in the loaded list carries the meaning: index 0 is
 * the tutorial, and tens counted from there form the packs and the difficulty steps. Most checks
 * let the test go on, so one run reports many bad levels; the asserts stop it where later code
 * would index or dereference something that is not there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ContentFixtures.h"
#include "content/FigureCheck.h"
#include "content/LevelFile.h"
#include "tools/author/Check.h"
#include "tools/author/Figures.h"
#include "tools/author/Rating.h"
#include "tools/author/SamePuzzle.h"

namespace qs {
namespace {

const std::string kLevels = std::string(QS_SOURCE_DIR) + "/content/levels";

// A load error fails the calling test without stopping it, so the levels that are in the folder
// are still checked.
LevelFolder shipped() {
    LevelFolder folder = loadLevelFolder(kLevels);
    for (const LevelError& e : folder.errors) ADD_FAILURE() << e.message();
    return folder;
}

TEST(ShippedLevels, EveryLevelPassesTheAuthoringCheckWithTheSolver) {
    LevelFolder folder = shipped();
    ASSERT_GE(folder.levels.size(), 101u);  // the tutorial and a hundred figures
    for (std::size_t i = 0; i < folder.levels.size(); ++i) {
        const LevelData& level = folder.levels[i];
        SCOPED_TRACE(level.file);
        char expected[32];
        // Two digits are a minimum width: index 7 gives level07.json and index 100 gives
        // level100.json. Plain name order would put level100.json before level11.json, so the list
        // has to be in numeric order to pass.
        std::snprintf(expected, sizeof expected, "level%02zu.json", i);
        EXPECT_EQ(level.file, expected);  // numbered without gaps, in play order
        for (const FigureProblem& p : author::authorCheck(level)) ADD_FAILURE() << p.field << ": " << p.what;
        // Written by the tool: reading and writing again changes nothing.
        EXPECT_EQ(writeLevel(level), test::readText(kLevels + "/" + level.file));
    }
}

TEST(ShippedLevels, TheFirstIsTheTutorialAndTheRestAreNamedFiguresOfEveryKind) {
    LevelFolder folder = shipped();
    ASSERT_FALSE(folder.levels.empty());
    const LevelData& tutorial = folder.levels.front();
    EXPECT_EQ(tutorial.file, "level00.json");
    EXPECT_TRUE(tutorial.tutorial);
    EXPECT_GE(tutorial.tubes.size(), 2u);
    EXPECT_LE(tutorial.tubes.size(), 3u);

    // Gathered over all the figures after the tutorial: one level anywhere with a junction of
    // degree 3 is enough for its flag.
    bool curved = false, closed = false, three = false, four = false;
    std::set<std::string> titles;
    for (std::size_t i = 1; i < folder.levels.size(); ++i) {
        const LevelData& level = folder.levels[i];
        EXPECT_FALSE(level.tutorial) << level.file;
        EXPECT_FALSE(level.title.empty()) << level.file;
        EXPECT_TRUE(titles.insert(level.title).second) << level.file << " repeats the title " << level.title;
        for (const TubeData& t : level.tubes) {
            curved = curved || t.kind == SplineKind::CatmullRom;
            closed = closed || t.closed;
        }
        for (const Junction& j : findJunctions(level)) {
            three = three || j.degree() == 3;
            four = four || j.degree() == 4;
        }
    }
    EXPECT_TRUE(curved);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(three);
    EXPECT_TRUE(four);
}

// Files level09, level19, ... are the boss levels (one-based 10, 20, ...) and files level08,
// level18, ... the marked hard levels (9, 19, ...).
TEST(ShippedLevels, EachBossIsTheHardestOfItsTenTheHardLevelNextAndTheSetDipsAfterIt) {
    LevelFolder folder = shipped();
    std::vector<double> rating;
    // Kept parallel to folder.levels, so one index serves both below.
    for (const LevelData& level : folder.levels) rating.push_back(author::rateFigure(level).score);
    ASSERT_GE(rating.size(), 100u);
    // Only whole tens are compared: with 101 levels, first runs from 0 to 90 and index 100 is left
    // out. For first = 10, hard is 18 and boss is 19.
    for (std::size_t first = 0; first + 10 <= rating.size(); first += 10) {
        const std::size_t hard = first + 8, boss = first + 9;
        for (std::size_t i = first; i < first + 10; ++i) {
            const std::string& file = folder.levels[i].file;
            // The hard level is among those compared here, which places it strictly between the
            // boss and the other eight; a tie fails.
            if (i != boss) {
                EXPECT_GT(rating[boss], rating[i]) << folder.levels[boss].file << " is not harder than " << file;
            }
            if (i != boss && i != hard) {
                EXPECT_GT(rating[hard], rating[i]) << folder.levels[hard].file << " is not harder than " << file;
            }
            // After a boss the next ten start from their easiest (the first ten from the tutorial).
            if (first > 0 && i != first) {
                EXPECT_LT(rating[first], rating[i]) << folder.levels[first].file << " is not easier than " << file;
            }
        }
    }
}

TEST(ShippedLevels, NoTwoLevelsAreTheSamePuzzleAndEachTenIsOneNamedPack) {
    LevelFolder folder = shipped();
    for (auto [a, b] : author::repeatedPuzzles(folder.levels))
        ADD_FAILURE() << folder.levels[b].file << " is the same puzzle as " << folder.levels[a].file;
    std::set<std::string> packs;
    for (std::size_t first = 0; first < folder.levels.size(); first += 10) {
        const std::string& pack = folder.levels[first].pack;
        EXPECT_FALSE(pack.empty()) << folder.levels[first].file;
        // A name already used by an earlier ten fails here, so a pack cannot come back later in
        // the set.
        EXPECT_TRUE(packs.insert(pack).second) << pack << " names two packs";
        // The last pack may be short: with 101 levels, index 100 forms a pack alone and still
        // needs a name of its own.
        for (std::size_t i = first; i < std::min(first + 10, folder.levels.size()); ++i)
            EXPECT_EQ(folder.levels[i].pack, pack) << folder.levels[i].file;
    }
}

// The set can be made again: each drawn picture, and the first generated figure of each family,
// comes out of its record of how it was made exactly as shipped.
TEST(ShippedLevels, PicturesAndGeneratedFiguresAreMadeAgainByteForByte) {
    LevelFolder folder = shipped();
    std::set<std::string> families;
    int made = 0;
    for (const LevelData& level : folder.levels) {
        if (level.made.empty()) continue;
        // The family is recorded only when there is no picture, so a drawn level never uses up a
        // family's turn.
        if (level.made.picture.empty() && !families.insert(level.made.family).second) continue;
        SCOPED_TRACE(level.file);
        std::string why;
        std::optional<LevelData> again = level.made.picture.empty()
                                             ? author::generateFigure(level.made.family, level.made.seed, level.made.target, &why)
                                             : author::drawPicture(level.made.picture, &why);
        ASSERT_TRUE(again.has_value()) << why;
        // The pack is copied from the shipped level, so the comparison below says nothing about
        // it.
        again->pack = level.pack;
        EXPECT_EQ(writeLevel(*again), test::readText(kLevels + "/" + level.file));
        ++made;
    }
    // Levels without a record are skipped, so without this floor the test would pass having made
    // nothing.
    EXPECT_GE(made, 40);
}

}  // namespace
}  // namespace qs
