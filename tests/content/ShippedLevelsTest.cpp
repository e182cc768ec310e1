#include <gtest/gtest.h>

#include <algorithm>

#include "ContentFixtures.h"
#include "content/FigureCheck.h"
#include "content/LevelFile.h"
#include "content/SceneNeighbours.h"

namespace qs {
namespace {

const std::string kLevels = std::string(QS_SOURCE_DIR) + "/content/levels";

LevelFolder shipped() {
    LevelFolder folder = loadLevelFolder(kLevels);
    for (const LevelError& e : folder.errors) ADD_FAILURE() << e.message();
    return folder;
}

TEST(ShippedLevels, EveryLevelLoadsAndPassesTheAuthoringCheck) {
    LevelFolder folder = shipped();
    ASSERT_GE(folder.levels.size(), 13u);  // the tutorial and at least twelve figures
    for (const LevelData& level : folder.levels) {
        SCOPED_TRACE(level.file);
        for (const FigureProblem& p : checkFigure(level)) ADD_FAILURE() << p.field << ": " << p.what;
        SceneLists scene = sceneNeighbours(level);
        for (const FigureProblem& p : scene.problems) ADD_FAILURE() << p.field << ": " << p.what;
        for (const FigureProblem& p : compareNeighbours(level, scene.lists, "the scene's refAssign"))
            ADD_FAILURE() << p.field << ": " << p.what;
        // Written by the tool: reading and writing again changes nothing.
        EXPECT_EQ(writeLevel(level), test::readText(kLevels + "/" + level.file));
    }
}

TEST(ShippedLevels, TheFirstIsTheTutorialAndTheRestCoverEveryKindOfFigure) {
    LevelFolder folder = shipped();
    ASSERT_FALSE(folder.levels.empty());
    const LevelData& tutorial = folder.levels.front();
    EXPECT_EQ(tutorial.file, "level00.json");
    EXPECT_TRUE(tutorial.tutorial);
    EXPECT_GE(tutorial.tubes.size(), 2u);
    EXPECT_LE(tutorial.tubes.size(), 3u);

    bool curved = false, closed = false, three = false, four = false;
    for (std::size_t i = 1; i < folder.levels.size(); ++i) {
        const LevelData& level = folder.levels[i];
        EXPECT_FALSE(level.tutorial) << level.file;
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
    // Difficulty rises: the last figure has clearly more tubes than the first.
    EXPECT_GT(folder.levels.back().tubes.size(), 2 * folder.levels[1].tubes.size());
}

}  // namespace
}  // namespace qs
