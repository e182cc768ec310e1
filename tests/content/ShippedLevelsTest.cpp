#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ContentFixtures.h"
#include "content/FigureCheck.h"
#include "content/LevelFile.h"
#include "tools/author/Check.h"
#include "tools/author/Rating.h"

namespace qs {
namespace {

const std::string kLevels = std::string(QS_SOURCE_DIR) + "/content/levels";

LevelFolder shipped() {
    LevelFolder folder = loadLevelFolder(kLevels);
    for (const LevelError& e : folder.errors) ADD_FAILURE() << e.message();
    return folder;
}

// One-based level numbers 9, 19, 29 ... are the hard ones: files level08, level18, ...
bool hard(std::size_t file) { return file % 10 == 8; }

TEST(ShippedLevels, EveryLevelPassesTheAuthoringCheckWithTheSolver) {
    LevelFolder folder = shipped();
    ASSERT_GE(folder.levels.size(), 101u);  // the tutorial and a hundred figures
    for (std::size_t i = 0; i < folder.levels.size(); ++i) {
        const LevelData& level = folder.levels[i];
        SCOPED_TRACE(level.file);
        char expected[32];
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

TEST(ShippedLevels, RatingsRiseGentlyAndPeakOnTheHardLevels) {
    LevelFolder folder = shipped();
    std::vector<double> rating;
    for (const LevelData& level : folder.levels) rating.push_back(author::rateFigure(level).score);
    for (std::size_t i = 1; i < rating.size(); ++i) {
        // Just after a hard level the set may ease off as far as it likes.
        if (hard(i - 1)) continue;
        EXPECT_GE(author::ratingBand(rating[i]), author::ratingBand(rating[i - 1]) - 1)
            << folder.levels[i].file << " (" << rating[i] << ") falls more than a band below " << folder.levels[i - 1].file
            << " (" << rating[i - 1] << ")";
    }
    double previousPeak = 0;
    for (std::size_t block = 0; block * 10 + 8 < rating.size(); ++block) {
        const std::size_t peak = block * 10 + 8;
        for (std::size_t i = block * 10; i < std::min(rating.size(), block * 10 + 10); ++i) {
            if (i == peak) continue;
            EXPECT_GT(rating[peak], rating[i]) << folder.levels[peak].file << " is not the hardest of its ten";
        }
        // The hard levels themselves rise through the set.
        EXPECT_GE(rating[peak], previousPeak) << folder.levels[peak].file;
        previousPeak = rating[peak];
    }
}

}  // namespace
}  // namespace qs
