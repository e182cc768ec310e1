// Stroke input, win and fail: a whole figure drawn in one stroke wins; lifting the finger, a
// second finger or a dead end fails once, shows red, and resets the figure 0.5 s later.
#include "BoardFixture.h"
#include "platform/statics.h"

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
    // levelcomplete ran: the images catch the pointer again, and the level advances at once.
    for (Image* img : manager().uis) EXPECT_TRUE(img->raycastTarget);
    EXPECT_EQ(engine.prefs().getInt("level", 0), 1);
    release();  // lifting the finger after the win is no failure
    EXPECT_EQ(manager().count, 0);
    backend.runFor(1.5);
    EXPECT_EQ(engine.prefs().getInt("level", 0), 1);
    EXPECT_EQ(haptics.pulses, 1);  // the win's pulse; the release after it adds none
}

}  // namespace
}  // namespace qs::test

namespace qs::test {
namespace {

TEST_F(Board, LiftingHalfWayFailsShowsRedAndResetsHalfASecondLater) {
    build(zigzag());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 0.5);
    ASSERT_TRUE(tube(0).IsCompleted);
    ASSERT_GT(bar().value(), 0.3f);
    release();

    EXPECT_TRUE(allMaterial("red"));
    EXPECT_EQ(manager().count, 1);
    EXPECT_EQ(haptics.pulses, 1);
    EXPECT_TRUE(manager().particleSound->mute);
    EXPECT_FLOAT_EQ(manager().particleSound->volume, 0);
    EXPECT_FALSE(pencil().activeSelf());
    EXPECT_FLOAT_EQ(bar().value(), 0);
    EXPECT_TRUE(drawer().tapingCheck);
    EXPECT_EQ(drawer()._tube, nullptr);
    EXPECT_EQ(pencil().position(), scene.figure().projector->object().position());
    for (Image* img : manager().uis) EXPECT_TRUE(img->raycastTarget);
    EXPECT_NE(scene.camera->object().position(), (Vec3{0, 0, -10}));  // the jolt has begun

    backend.run(29);  // still red, the drawn part still shown, just before the half second
    EXPECT_TRUE(allMaterial("red"));
    EXPECT_FALSE(tube(0).showsNothing());
    backend.step();
    EXPECT_TRUE(allMaterial("line0"));
    EXPECT_TRUE(allUndrawn());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(record(i).isCompleted) << i;
        EXPECT_EQ(tube(i).object().tag(), "nonode") << i;
    }
    EXPECT_FLOAT_EQ(bar().value(), 0);

    // A new stroke starts from nothing and counts from 0.
    backend.runFor(1.0);
    pressOn(0, 0.0);
    draw(0, 0.0, 0.5);
    EXPECT_NEAR(bar().value(), 0.5f * 4 / level().totalLength, 0.01f);
}

// The skin is read when the reset comes; one the store names but the game does not have
// (a store from another version, say) resets to the first skin rather than leaving it red.
TEST_F(Board, ResetTakesTheSkinSelectedAtThatMoment) {
    const std::pair<int, const char*> cases[] = {{3, "line3"}, {0, "line0"}, {99, "line0"}, {-1, "line0"}};
    for (const auto& [skin, want] : cases) {
        SCOPED_TRACE(skin);
        resetProcessStatics();
        build(zigzag());
        pressOn(0, 0.0);
        draw(0, 0.0, 0.4);
        release();
        ASSERT_TRUE(allMaterial("red"));
        engine.prefs().setInt("SelectedSkin", skin);
        backend.runFor(0.5);
        EXPECT_TRUE(allMaterial(want)) << material(0);
        engine.prefs().deleteKey("SelectedSkin");
    }
}

// Only a stored 1 (or nothing stored) is on, for the failure's pulse and the win's: the switch
// writes 0 or 1, and any other value is not a choice the player made.
struct VibrationCase {
    const char* stored;
    int pulses;  // each of failing and winning
};
void PrintTo(const VibrationCase& c, std::ostream* os) { *os << "stored " << (*c.stored ? c.stored : "nothing"); }
struct VibrationSwitch : Board, ::testing::WithParamInterface<VibrationCase> {};

TEST_P(VibrationSwitch, GatesTheHapticPulses) {
    const VibrationCase& c = GetParam();
    if (*c.stored) engine.prefs().setInt("isvibrationon", std::stoi(c.stored));
    build(zigzag());
    pressOn(0, 0.2);
    release();
    EXPECT_EQ(manager().count, 1);  // failed and red either way
    EXPECT_TRUE(allMaterial("red"));
    EXPECT_EQ(haptics.pulses, c.pulses) << "failing";
    backend.runFor(1.0);
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 1.0);
    draw(2, 0.0, 1.0);
    ASSERT_TRUE(drawer().winCheck);
    EXPECT_EQ(haptics.pulses, 2 * c.pulses) << "winning";
}

INSTANTIATE_TEST_SUITE_P(Stored, VibrationSwitch,
                         ::testing::Values(VibrationCase{"", 1}, VibrationCase{"1", 1}, VibrationCase{"0", 0},
                                           VibrationCase{"2", 0}, VibrationCase{"-1", 0}),
                         [](const auto& info) {
                             const std::string s = info.param.stored;
                             return s.empty() ? std::string("Nothing") : s == "-1" ? std::string("Minus1") : "Value" + s;
                         });

TEST_F(Board, TapsThatDrawNothingNeverFail) {
    build(zigzag());
    backend.tap(screen({0, 3.5f, 0}));  // before anything was drawn
    EXPECT_EQ(manager().count, 0);

    pressOn(0, 0.1);
    draw(0, 0.1, 0.3);
    release();
    ASSERT_EQ(manager().count, 1);
    backend.runFor(1.0);
    backend.tap(screen({0, 3.5f, 0}));  // after a failure, before a new tube is drawn
    backend.tap(screen({0, -3.5f, 0}));
    EXPECT_EQ(manager().count, 1);
    EXPECT_EQ(haptics.pulses, 1);
}

TEST_F(Board, SecondFingerFailsOnceWhileBothStayDown) {
    build(zigzag());
    pressOn(0, 0.0);
    draw(0, 0.0, 0.5);
    backend.input().fingerDown(1, screen({1, -1, 0}));
    backend.step();
    EXPECT_EQ(manager().count, 1);
    EXPECT_TRUE(allMaterial("red"));
    backend.input().fingerMove(1, screen({1.5f, -1, 0}));
    dragAlong(0, 0.5, 0.9, 30);
    backend.run(30);
    backend.input().fingerUp(1);
    release();
    EXPECT_EQ(manager().count, 1);
    EXPECT_EQ(haptics.pulses, 1);
    EXPECT_TRUE(allUndrawn());  // nothing was drawn after the failure
}

TEST_F(Board, PressOnTheScreensImagesNeitherStartsNorFails) {
    build(zigzag());
    Image& img = *manager().uis[0];
    // Only the press matters here, not what the button opens.
    img.object().get<Button>()->removeAllListeners();
    backend.press(img.screenRect().center());
    backend.run(5);
    release();
    EXPECT_TRUE(allUndrawn());
    EXPECT_EQ(manager().count, 0);

    // After a failure the probe is off until a press off the screen's images turns it on, so
    // sliding from an image onto the figure draws nothing.
    pressOn(0, 0.0);
    draw(0, 0.0, 0.3);
    release();
    ASSERT_EQ(manager().count, 1);
    backend.runFor(1.0);
    backend.press(img.screenRect().center());
    backend.run(3);
    dragAlong(0, 0.0, 0.6);
    release();
    EXPECT_TRUE(allUndrawn());
    EXPECT_EQ(manager().count, 1);
}

TEST_F(Board, ReleaseOverTheScreensImagesWhileDrawingFails) {
    build(zigzag());
    pressOn(0, 0.0);
    draw(0, 0.0, 0.4);
    Image& img = *manager().uis[2];
    EXPECT_FALSE(img.raycastTarget);  // switched off while a tube is drawn
    backend.moveTo(img.screenRect().center());
    release();
    EXPECT_EQ(manager().count, 1);
    EXPECT_TRUE(img.raycastTarget);
}

// A press during the red flash is ignored: the stroke it would begin could not survive the
// pending reset, which empties every tube and clears every completion flag.
TEST_F(Board, PressDuringTheRedFlashIsIgnored) {
    build(zigzag());
    pressOn(0, 0.0);
    draw(0, 0.0, 0.5);
    release();
    ASSERT_EQ(manager().count, 1);

    backend.run(6);  // 0.1 s into the flash
    ASSERT_TRUE(stroke().resetPending());
    backend.press(onTube(0, 0.0));
    backend.run(3);
    dragAlong(0, 0.0, 1.0, 20);  // runs past the reset with the finger down
    ASSERT_FALSE(stroke().resetPending());
    EXPECT_TRUE(allUndrawn());
    EXPECT_EQ(drawer()._tube, nullptr);
    EXPECT_FALSE(pencil().activeSelf());
    release();
    EXPECT_EQ(manager().count, 1);  // the ignored press did not start a stroke to fail

    // The next press after the reset draws and wins normally.
    backend.runFor(1.0);
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    draw(1, 0.0, 1.0);
    draw(2, 0.0, 1.0);
    EXPECT_TRUE(drawer().winCheck);
    EXPECT_TRUE(allMaterial("green"));
}

}  // namespace
}  // namespace qs::test
