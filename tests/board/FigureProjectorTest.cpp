// The figure finds its spline projector at start: the first active one below it in depth-first
// order, never one of another figure or an inactive one.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessBackend.h"
#include "board/LevelScript.h"
#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {
namespace {

TEST(FigureProjector, FirstActiveProjectorBelowTheFigureInDepthFirstOrder) {
    Engine engine;
    HeadlessBackend backend(engine);
    SceneObject& other = engine.create("other figure");
    other.add<SplineProjector>();  // created first, but not under this figure
    SceneObject& root = engine.create("figure");
    LevelScript& level = root.add<LevelScript>();
    SceneObject& tube = engine.create("tube0", &root);
    SceneObject& hidden = engine.create("hidden", &tube);
    hidden.add<SplineProjector>();
    hidden.setActive(false);
    SceneObject& deep = engine.create("deep", &engine.create("node", &tube));
    SceneObject& direct = engine.create("projector", &root);
    direct.add<SplineProjector>();  // tracked before the deep one, later in the tree
    deep.add<SplineProjector>();
    backend.step();
    EXPECT_EQ(level.projector, &deep);

    // Without the deep one the direct child is next; without any, the figure says so.
    engine.destroy(deep);
    level.start();
    EXPECT_EQ(level.projector, &direct);
    engine.destroy(direct);
    level.start();
    EXPECT_EQ(level.projector, nullptr);
    EXPECT_TRUE(engine.log().contains("LevelScript: figure figure has no active spline projector"));
}

}  // namespace
}  // namespace qs
