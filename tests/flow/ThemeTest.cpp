// Applying the stored line skin and background to the running screen, at set-up and on a change.
#include "flow/FlowFixture.h"

namespace qs::test {
namespace {

std::string materialOf(Tube* t) { return t->object().get<MeshRenderer>()->material->name; }

TEST_F(Flow, SkinChangeRecoloursEveryTubeAndSwapsTheDrawParticle) {
    engine.prefs().setInt("SelectedSkin", 2);
    load(2);
    EXPECT_TRUE(m().DrawParticles[2]->activeSelf());
    m().DrawParticles[4]->setActive(true);  // left on by the scene: set-up does not clear others
    load(2);
    EXPECT_TRUE(m().DrawParticles[2]->activeSelf());
    Tube* drawn = scene.figure().tubes[0];
    drawn->setClipRange(0, 1);
    engine.prefs().setInt("SelectedSkin", 5);
    m().changelineColor();
    for (Tube* t : scene.figure().tubes) EXPECT_EQ(materialOf(t), "line5");
    // The hint keeps the first line's colour, from set-up on and through every skin change.
    ASSERT_FALSE(scene.figure().hintTubes.empty());
    for (Tube* t : scene.figure().hintTubes) EXPECT_EQ(materialOf(t), "line0");
    for (int i = 0; i < kLineSkins; ++i) EXPECT_EQ(m().DrawParticles[static_cast<std::size_t>(i)]->activeSelf(), i == 5) << i;
    EXPECT_EQ(m().tutorialMesh->material->name, "line5");
}

TEST_F(Flow, BackgroundChangeSwapsArtworkAndTextColourAndSnowStays) {
    load(2);
    m().changeBG();
    EXPECT_EQ(m().des->sprite, "des_dark");
    EXPECT_EQ(m().LevelNo->color, m().lightText);
    EXPECT_FALSE(m().snow->activeSelf());

    engine.prefs().setInt("bgSkin", 7);
    m().changeBG();
    EXPECT_EQ(m().bgImage->sprite, "bg7");
    EXPECT_EQ(m().howto->sprite, "howto_dark");
    EXPECT_TRUE(m().snow->activeSelf());

    engine.prefs().setInt("bgSkin", 4);
    m().changeBG();
    EXPECT_EQ(m().bgImage->sprite, "bg4");
    EXPECT_EQ(m().mentavobar->sprite, "meter_light");
    EXPECT_EQ(m().LevelNo->color, m().darkText);  // dark text on a light background
    EXPECT_TRUE(m().snow->activeSelf());
}

TEST_F(Flow, SetUpNeverShowsSnowAndBlackBackgroundTakesTheLightSet) {
    engine.prefs().setInt("bgSkin", 7);
    load(2);
    EXPECT_EQ(m().des->sprite, "des_dark");
    EXPECT_FALSE(m().snow->activeSelf());

    firebasecall::Black_Bg1 = true;
    engine.prefs().setInt("bgSkin", 0);
    load(2);
    EXPECT_EQ(m().bgImage->sprite, "black");
    EXPECT_EQ(m().des->sprite, "des_light");
    EXPECT_EQ(m().LevelNo->color, m().lightText);  // legible on black
}

}  // namespace
}  // namespace qs::test
