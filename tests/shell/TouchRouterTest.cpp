// Pointer routing shared by the desktop window and the web page: the mouse and the first finger
// are one primary pointer, further fingers are extra touches numbered from 1, and letting go of
// everything (going to the background) releases what is held.
#include <gtest/gtest.h>

#include "backends/shell/TouchRouter.h"

namespace qs {
namespace {

std::vector<int> touchIds(const InputFrame& f) {
    std::vector<int> ids;
    for (const Touch& t : f.touches) ids.push_back(t.id);
    return ids;
}

TEST(TouchRouter, FirstFingerIsThePointerAndLaterFingersAreExtraTouches) {
    TouchRouter r;
    r.fingerDown(700, {10, 20});
    InputFrame f = r.sample();
    EXPECT_TRUE(f.pressed && f.held);
    EXPECT_EQ(f.position, (Vec2{10, 20}));

    r.fingerDown(900, {50, 60});
    r.fingerDown(800, {70, 80});
    r.fingerMove(700, {12, 22});
    f = r.sample();
    EXPECT_FALSE(f.pressed);
    EXPECT_EQ(f.position, (Vec2{12, 22}));
    EXPECT_EQ(touchIds(f), (std::vector<int>{0, 1, 2}));  // primary first, then in arrival order

    // The primary lifts while an extra finger stays: the pointer is released, the finger is not
    // promoted, and a new finger is an extra touch with the next number.
    r.fingerUp(700, {13, 23});
    r.fingerUp(900, {50, 60});
    f = r.sample();
    EXPECT_TRUE(f.released);
    EXPECT_FALSE(f.held);
    r.fingerDown(901, {1, 1});  // the mouse-less pointer is free again: this one takes it
    f = r.sample();
    EXPECT_TRUE(f.pressed);
    EXPECT_EQ(f.position, (Vec2{1, 1}));

    // Numbering restarts once every finger is up.
    r.fingerUp(901, {1, 1});
    r.fingerUp(800, {70, 80});
    r.sample();
    r.fingerDown(1, {5, 5});
    r.fingerDown(2, {6, 6});
    f = r.sample();
    EXPECT_EQ(touchIds(f), (std::vector<int>{0, 1}));
}

TEST(TouchRouter, MouseAndFingerShareOnePointer) {
    TouchRouter r;
    // A finger holds the pointer: the mouse is refused, even its moves.
    r.fingerDown(3, {10, 10});
    EXPECT_FALSE(r.mouseDown({99, 99}));
    EXPECT_FALSE(r.mouseMove({98, 98}));
    EXPECT_TRUE(r.fingerHoldsPointer());
    InputFrame f = r.sample();
    EXPECT_EQ(f.position, (Vec2{10, 10}));
    EXPECT_FALSE(r.mouseUp({98, 98}));
    r.fingerUp(3, {10, 10});
    r.sample();

    // The mouse holds it: a finger becomes an extra touch; a second press changes nothing.
    EXPECT_TRUE(r.mouseDown({1, 2}));
    EXPECT_FALSE(r.mouseDown({3, 4}));
    r.fingerDown(4, {30, 30});
    f = r.sample();
    EXPECT_TRUE(f.pressed);
    EXPECT_EQ(f.position, (Vec2{1, 2}));
    EXPECT_EQ(touchIds(f), (std::vector<int>{0, 1}));
    EXPECT_TRUE(r.mouseUp({5, 6}));
    EXPECT_FALSE(r.mouseUp({5, 6}));  // released once only
    f = r.sample();
    EXPECT_TRUE(f.released);
    EXPECT_EQ(f.position, (Vec2{5, 6}));
}

TEST(TouchRouter, ReleaseAllLetsGoOfEverythingOnce) {
    TouchRouter r;
    r.fingerDown(10, {1, 1});
    r.fingerDown(11, {2, 2});
    r.sample();
    EXPECT_TRUE(r.anyDown());
    r.releaseAll();
    InputFrame f = r.sample();
    EXPECT_TRUE(f.released);
    ASSERT_EQ(f.touches.size(), 2u);
    for (const Touch& t : f.touches) EXPECT_EQ(t.phase, TouchPhase::Ended) << t.id;
    EXPECT_FALSE(r.anyDown());
    // Events of fingers that were let go no longer reach the game; a new touch starts afresh.
    r.fingerMove(11, {3, 3});
    r.fingerUp(10, {1, 1});
    f = r.sample();
    EXPECT_FALSE(f.released || f.held);
    EXPECT_TRUE(f.touches.empty());
    r.fingerDown(12, {4, 4});
    EXPECT_TRUE(r.sample().pressed);
}

}  // namespace
}  // namespace qs
