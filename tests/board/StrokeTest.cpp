// Stroke input, win and fail: a whole figure drawn in one stroke wins; lifting the finger, a
// second finger or a dead end fails once, shows red, and resets the figure 0.5 s later.
#include "BoardFixture.h"

namespace qs::test {
namespace {

TEST_F(Board, DrawingTheWholeFigureWins) {
    build(zigzag());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 1.0);
    draw(2, 0.0, 1.0);

    EXPECT_TRUE(drawer().winCheck);
    EXPECT_TRUE(stroke().islevelCompleted);
    EXPECT_TRUE(allMaterial("green"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tube(i).IsCompleted) << i;
        EXPECT_DOUBLE_EQ(tube(i).clipFrom(), 0) << i;
        EXPECT_DOUBLE_EQ(tube(i).clipTo(), 1) << i;
    }
    EXPECT_FALSE(pencil().activeSelf());
    EXPECT_FLOAT_EQ(bar().value(), 1);
    EXPECT_TRUE(manager().particleSound->mute);
    // levelcomplete ran: the images catch the pointer again, and the level advances 1.5 s later.
    for (Image* img : manager().uis) EXPECT_TRUE(img->raycastTarget);
    release();  // lifting the finger after the win is no failure
    EXPECT_EQ(manager().count, 0);
    EXPECT_EQ(engine.prefs().getInt("level", 0), 0);
    backend.runFor(1.5);
    EXPECT_EQ(engine.prefs().getInt("level", 0), 1);
    EXPECT_EQ(haptics.pulses, 0);
}

}  // namespace
}  // namespace qs::test
