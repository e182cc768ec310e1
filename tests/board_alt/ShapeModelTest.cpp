// The shape model is data with placeholder operations: they give their fixed answers whatever
// the data holds, and change nothing.
#include <gtest/gtest.h>

#include "board/alt/Path.h"
#include "board/alt/ShapeBuilder.h"
#include "board/alt/SplineShape.h"
#include "platform/engine.h"

namespace qs {
namespace {

TEST(ShapeModel, PlaceholderOperationsAnswerTheSameWhateverTheShapeHolds) {
    Engine engine;
    Tube& tube = engine.create("tube").add<Tube>();
    ShapeBuilder& builder = engine.create("builder").add<ShapeBuilder>();
    builder.shape.tubes = {&tube};
    builder.shape.paths = {Path(nullptr, nullptr, &tube, 0, 1, 0, 1, 4, 1, "p0")};
    builder.shape.generated = true;

    EXPECT_TRUE(builder.shape.Paths().empty());
    EXPECT_TRUE(builder.shape.Nodes().empty());
    EXPECT_TRUE(builder.shape.Tubes().empty());
    EXPECT_FALSE(builder.TryAddingPointOnNode({0, 0, 0}));
    EXPECT_FALSE(builder.ShowShapeProps());
    EXPECT_TRUE(builder.createdNodes.empty());
    EXPECT_EQ(builder.shape.paths.size(), 1u);
    EXPECT_EQ(builder.shape.paths[0].Spline(), &tube);
    EXPECT_EQ(builder.shape.paths[0].Id(), "p0");
}

}  // namespace
}  // namespace qs
