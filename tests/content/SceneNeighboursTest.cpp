#include <gtest/gtest.h>

#include "ContentFixtures.h"
#include "content/FigureCheck.h"
#include "content/SceneNeighbours.h"

namespace qs {
namespace {

using test::figure;
using test::tube;

// The game's own refAssign, run in a built scene, must give exactly the lists the pure
// computation writes into level files.
TEST(SceneNeighbours, TheScenesRefAssignAgreesWithTheGeometry) {
    struct Row {
        const char* name;
        LevelData level;
    };
    const Row rows[] = {
        {"just joined", figure({tube({{-1, 0, 0}, {0, 0, 0}}), tube({{0.0999f, 0, 0}, {1, 0, 0}})})},
        {"just apart", figure({tube({{-1, 0, 0}, {0, 0, 0}}), tube({{0.1f, 0, 0}, {1, 0, 0}})})},
        {"three-way", figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{-1, 0, 0}, {0, 0, 0}}), tube({{0, 0, 0}, {0, 1, 0}})})},
        {"closed loop with a tail",
         figure({tube({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, SplineKind::CatmullRom, true), tube({{0, 0, 0}, {-1, 0, 0}})})},
        {"square with a diagonal", test::squareWithDiagonal()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LevelData stored = row.level;
        stored.tubes[0].toStartFromZero = {{0, true}};  // stale on purpose: the scene must not read it
        SceneLists scene = sceneNeighbours(stored);
        EXPECT_TRUE(scene.problems.empty()) << scene.problems.front().what;
        LevelData assigned = row.level;
        assignNeighbours(assigned);
        for (const FigureProblem& p : compareNeighbours(assigned, scene.lists, "the scene"))
            ADD_FAILURE() << p.field << ": " << p.what;
    }
}

}  // namespace
}  // namespace qs
