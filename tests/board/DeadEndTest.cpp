// A stroke that reaches a junction whose every exit is already drawn is stuck, even though the
// figure still has an undrawn tube elsewhere: it fails there and then.
#include "BoardFixture.h"

namespace qs::test {
namespace {

// A triangle a-b-c drawn a to b to c and back to a, with a spur b-d left undrawn.
LevelData triangleWithSpur() {
    Vec3 a{-2, -1, 0}, b{2, -1, 0}, c{0, 2, 0}, d{2, -3, 0};
    return withNeighbours({line(a, b), line(b, c), line(c, a), line(b, d)}, "triangleWithSpur");
}

TEST_F(Board, AJunctionWhoseExitsAreAllDrawnIsADeadEnd) {
    build(triangleWithSpur());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 1.0);
    ASSERT_EQ(manager().count, 0);
    ASSERT_TRUE(tube(1).IsCompleted);
    draw(2, 0.0, 0.9);  // back at a, where only the drawn first tube continues
    ASSERT_TRUE(tube(2).IsCompleted);
    EXPECT_FALSE(tube(3).IsCompleted);
    EXPECT_FALSE(drawer().winCheck);
    EXPECT_EQ(manager().count, 1);
    EXPECT_TRUE(allMaterial("red"));
    EXPECT_EQ(haptics.pulses, 1);
    release();
    EXPECT_EQ(manager().count, 1);
}

}  // namespace
}  // namespace qs::test
