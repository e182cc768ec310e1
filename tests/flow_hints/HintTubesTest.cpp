// The hint players as the level builder sets them up: their own tubes in front of the figure,
// without colliders, and the level hint hidden by the next press and replayed from its start.
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "flow/hint.h"
#include "flow/hintfortutorial.h"
#include "platform/objects.h"
#include "platform/physics.h"

namespace qs::test {
namespace {

LevelData zigzagWithHint() {
    LevelData d = zigzag();
    d.hint = {{0, false}, {1, false}, {2, false}};
    return d;
}

TEST_F(Board, HintsObjectPlaysItsOwnTubesInFrontOfTheFigure) {
    LevelData d = zigzagWithHint();
    d.hint[1].comingFromOne = true;
    d.hint.push_back({7, false});  // names no tube: left out
    build(d);
    SceneObject& hints = *scene.figure().hints;
    EXPECT_FALSE(hints.activeSelf());
    EXPECT_EQ(level().hints, &hints);
    hint* player = hints.get<hint>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, scene.figure().hintPlayer);
    ASSERT_EQ(player->splines.size(), 3u);
    EXPECT_TRUE(engine.log().contains("zigzag.json: hint[3].tube: no tube 7; left out"));
    for (std::size_t k = 0; k < 3; ++k) {
        const nextTubeRef1& step = player->splines[k];
        Tube& figureTube = tube(static_cast<int>(k));
        ASSERT_NE(step.tube, nullptr);
        EXPECT_NE(step.tube, &figureTube);
        EXPECT_EQ(step.comingFromOne, k == 1);
        EXPECT_EQ(&step.tube->object().parent()->root(), scene.figure().root);
        EXPECT_EQ(step.tube->object().parent(), &hints);
        EXPECT_EQ(step.tube->object().get<Collider>(), nullptr);
        EXPECT_NE(step.tube->object().get<MeshRenderer>(), nullptr);
        EXPECT_TRUE(step.tube->showsNothing());
        EXPECT_FLOAT_EQ(step.tube->radius, figureTube.radius);
        for (double p : {0.0, 0.5, 1.0}) {
            Vec3 a = step.tube->worldPosition(p), b = figureTube.worldPosition(p);
            EXPECT_NEAR(a.x, b.x, 1e-5);
            EXPECT_NEAR(a.y, b.y, 1e-5);
            EXPECT_LT(a.z, b.z);  // nearer the camera, so drawn over the figure
        }
    }
    // Playing the hint shows its tubes, never the figure's.
    hints.setActive(true);
    backend.runFor(2.0);
    EXPECT_FALSE(player->splines[0].tube->showsNothing());
    EXPECT_TRUE(allUndrawn());
}

TEST_F(Board, PressDuringTheHintHidesItAndTheNextRequestStartsFromTheFirstStep) {
    build(zigzagWithHint());
    hint& player = *scene.figure().hintPlayer;
    SceneObject& hints = *scene.figure().hints;
    hints.setActive(true);
    backend.runFor(2.0);
    ASSERT_EQ(player.currentSpline, player.splines[1].tube);

    backend.press(screen({0, 4, 0}));  // empty space, above the figure
    EXPECT_FALSE(hints.activeSelf());
    backend.release();
    backend.runFor(1.0);
    EXPECT_EQ(player.currentSpline, player.splines[1].tube);  // stopped where it was

    hints.setActive(true);
    for (const nextTubeRef1& step : player.splines) EXPECT_TRUE(step.tube->showsNothing());
    backend.runFor(0.5);
    EXPECT_EQ(player.currentSpline, player.splines[0].tube);
}

TEST_F(Board, TutorialFigureHandPlaysUntilTheFirstPress) {
    LevelData d = zigzagWithHint();
    d.tutorial = true;
    for (const TubeData& t : d.tubes) d.guides.push_back(t.points);
    build(d);
    SceneObject* hand = level().Hand;
    ASSERT_NE(hand, nullptr);
    hintfortutorial* player = hand->get<hintfortutorial>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, scene.figure().tutorialHint);
    ASSERT_EQ(player->splines.size(), 3u);
    ASSERT_EQ(player->splene.size(), 3u);
    ASSERT_NE(player->hand, nullptr);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NE(player->splines[k].tube, scene.figure().hintPlayer->splines[k].tube);
        EXPECT_EQ(player->splines[k].tube->object().get<Collider>(), nullptr);
        EXPECT_FALSE(player->splene[k]->enabled());  // a path, not drawn
    }

    backend.runFor(1.0);  // the first step half way, the hand on the first guide
    EXPECT_EQ(player->currentSpline, player->splines[0].tube);
    EXPECT_GT(player->splines[0].tube->clipTo(), 0.3);
    Vec3 onGuide = player->splene[0]->worldPosition(player->hand->percent());
    EXPECT_NEAR(player->hand->object().position().x, onGuide.x, 1e-4);
    EXPECT_GT(player->hand->percent(), 0.3);

    backend.press(onTube(0, 0.03));  // the first press hides the hand and stops its player
    EXPECT_FALSE(hand->activeSelf());
    backend.runFor(1.0);
    EXPECT_EQ(player->currentSpline, player->splines[0].tube);
}

}  // namespace
}  // namespace qs::test
