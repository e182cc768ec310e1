// Small screen behaviours, the level-selection screen and the buttons' feel.
#include "flow/ButtonFeel.h"
#include "flow/FlowFixture.h"
#include "flow/LevelSelection.h"
#include "flow/TutorialHandler.h"
#include "flow/autooff.h"
#include "flow/fadein.h"
#include "flow/hardoff.h"
#include "flow/tillend.h"
#include "platform/objects.h"
#include "platform/statics.h"

namespace qs::test {
namespace {

// Fixture for behaviours that need no level scene: an empty engine stepped by hand in frames of
// 0.1 s. The backend holds on to the engine, so the engine must be declared first. Static state
// outlives an engine, so it is reset before each test or one test's leftovers would reach the
// next.
struct Small : ::testing::Test {
    Engine engine;
    HeadlessBackend backend{engine, 0.1f};
    void SetUp() override { resetProcessStatics(); }
};

TEST_F(Small, SelfHidingObjectsHideOnceOrOnEveryActivation) {
    struct Case {
        const char* name;
        float seconds;
        bool everyActivation;
    };
    const Case cases[] = {{"autooff", 1.5f, false}, {"hardoff", 3.0f, false}, {"fadein", 1.0f, true}};
    for (const Case& c : cases) {
        SceneObject& o = engine.create(c.name);
        if (std::string(c.name) == "autooff") o.add<autooff>();
        if (std::string(c.name) == "hardoff") o.add<hardoff>();
        if (std::string(c.name) == "fadein") o.add<fadein>();
        // The two waits straddle the due time by 0.15 s on each side, more than one 0.1 s frame,
        // so frame rounding cannot decide the result. For autooff the object must still show at
        // about 1.35 s and be gone at about 1.65 s.
        backend.runFor(c.seconds - 0.15);
        EXPECT_TRUE(o.activeSelf()) << c.name;
        backend.runFor(0.3);
        EXPECT_FALSE(o.activeSelf()) << c.name;
        // The second activation tells the two kinds apart: fadein counts down again and hides,
        // while autooff and hardoff have used up their one countdown and stay shown.
        o.setActive(true);
        backend.runFor(c.seconds + 0.3);
        EXPECT_EQ(o.activeSelf(), !c.everyActivation) << c.name;
    }
}

TEST_F(Small, TillendKeepsOneRootCopyAcrossLoads) {
    engine.registerScene("splash", 0, [](Engine& e) {
        e.create("music").add<tillend>();
        SceneObject& holder = e.create("holder");
        e.create("inner", &holder).add<tillend>();
    });
    engine.registerScene("level", 1, [](Engine&) {});
    engine.loadScene("splash");
    backend.step();
    engine.loadScene("level");
    // The second visit to splash runs its builder again, so a second "music" root is created
    // beside the one that survived. The frames that follow let the newcomer remove itself.
    engine.loadScene("splash");
    backend.step();
    backend.step();
    int copies = 0;
    // A root already marked destroyed does not count as a copy.
    for (SceneObject* r : engine.roots()) copies += r->name() == "music" && !r->destroyed();
    EXPECT_EQ(copies, 1);
    SceneObject* kept = engine.find("music");
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->persistent());
    EXPECT_FALSE(engine.find("holder")->persistent());  // a child cannot outlive its scene
}

TEST_F(Small, TutorialHandlerListensOnlyWhileEnabled) {
    SceneObject& o = engine.create("tutorial");
    // The object is switched off before the handler is added, so the handler is first enabled with
    // closeBtn already set.
    o.setActive(false);
    Button& close = engine.create("close").add<Button>();
    TutorialHandler& h = o.add<TutorialHandler>();
    h.closeBtn = &close;
    o.setActive(true);
    EXPECT_EQ(close.listenerCount(), 1u);
    o.setActive(false);
    EXPECT_EQ(close.listenerCount(), 0u);
    SceneObject& parent = engine.create("parent");
    // The handler's own object is inactive by now, so this also shows that ShowTutorial works on
    // the parent without the handler being enabled.
    parent.setActive(false);
    h.tutorialParent = &parent;
    h.ShowTutorial(false);
    EXPECT_FALSE(parent.activeSelf());
    h.ShowTutorial(true);
    EXPECT_TRUE(parent.activeSelf());
}

TEST_F(Flow, LevelGridOffersReachedLevelsMarksTheCurrentAndLocksTheRest) {
    engine.prefs().setInt("highestLevel", 6);
    load(3);
    tap("levelsBtn");
    ASSERT_TRUE(active("levelSelect"));
    auto* sel = engine.find("levelSelect")->get<LevelSelection>();
    SceneObject* grid = engine.find("levelGrid");
    ASSERT_EQ(static_cast<int>(grid->childCount()), LevelSelection::cellCount(5, 6, sel->lockedAhead));
    for (std::size_t i = 0; i < grid->childCount(); ++i) {
        SceneObject* cell = grid->child(i);
        EXPECT_EQ(cell->find("number")->get<Text>()->text, std::to_string(i + 1));
        // Stored levels count from zero while the cells are labelled from one: a highestLevel of 6
        // opens cells 0 to 6, labelled 1 to 7.
        EXPECT_EQ(cell->get<Button>()->interactable, i <= 6) << i;
        if (i == 3) {
            EXPECT_EQ(cell->get<Image>()->color, sel->current);
        }
    }
    const int before = loads;
    tap("level6");  // stored 5
    backend.step();
    EXPECT_EQ(stored(), 5);
    // The grid closes at once and the screen says what is loading.
    EXPECT_FALSE(active("levelSelect"));
    EXPECT_TRUE(active("levelLoading"));
    EXPECT_EQ(engine.find("status")->get<Text>()->text, "Loading Level 6...");
    EXPECT_EQ(m().LevelNo->text, "Level 6");
    // Taps in the wait land on the note: no grid, no restart, no second choice.
    for (const char* button : {"levelsBtn", "restartBtn", "skiplevel"}) {
        tap(button);
        backend.step();
    }
    EXPECT_FALSE(active("levelSelect"));
    // Called directly, these bypass the note that catches taps, so the methods themselves must
    // ignore a second choice or a restart while a level is loading.
    m().levelSelection(1);
    m().RestartLevel();
    EXPECT_EQ(stored(), 5);
    // Nothing reloads before the chosen level's own reload, due 3.5 s after the choice.
    backend.runFor(3.0);
    EXPECT_EQ(loads, before) << "a restart in the wait started a reload of its own";
    backend.runFor(0.6);
    EXPECT_EQ(loads, before + 1);
    EXPECT_EQ(m().LevelNo->text, "Level 6");
    // Longer than a whole 3.5 s wait, so a reload queued by either ignored call would show up
    // here.
    backend.runFor(3.6);
    EXPECT_EQ(loads, before + 1);
}

TEST_F(Flow, TheWheelScrollsTheLevelGridARowANotchWithinItsEnds) {
    engine.prefs().setInt("highestLevel", 60);
    // Level 30 of 60 leaves room to scroll both ways, so the single notches below are not cut
    // short by an end of the list.
    load(30);
    tap("levelsBtn");
    auto* sel = engine.find("levelSelect")->get<LevelSelection>();
    const float pitch = sel->cell + sel->gap, start = sel->scroll();
    ASSERT_GT(start, 2 * pitch) << "opens on the current row, well into the list";
    // The grid takes the wheel during a frame, so the step must come between the turn and reading
    // the scroll.
    auto turn = [&](float notches) {
        backend.input().wheel(notches);
        backend.step();
        return sel->scroll();
    };
    EXPECT_FLOAT_EQ(turn(-2), start + 2 * pitch);  // towards the player: later rows
    EXPECT_FLOAT_EQ(turn(1), start + pitch);
    // A frame without wheel input: the notch already taken must not be applied again.
    backend.step();
    EXPECT_FLOAT_EQ(sel->scroll(), start + pitch) << "a notch moves the grid once";
    EXPECT_FLOAT_EQ(turn(100), 0);
    EXPECT_GT(turn(-1000), start);
    EXPECT_FLOAT_EQ(turn(-1), sel->scroll()) << "held at the last row";
}

TEST_F(Small, LevelGridStartsEachPackOnANewRowUnderItsName) {
    LevelSelection& sel = engine.create("grid").add<LevelSelection>();
    sel.columns = 4;
    sel.cell = 200;
    sel.gap = 36;
    sel.headingHeight = 100;
    // The tutorial and four files; past the last file the names repeat from file 1.
    sel.packs = {"Home", "Home", "Home", "Sea", "Sea"};
    // Seven levels over five names: levels 5 and 6 take the names of files 1 and 2, both "Home".
    // The name changes at levels 3 and 5, which gives three headings.
    const LevelSelection::Layout at = sel.layout(7);
    ASSERT_EQ(at.headings.size(), 3u);
    EXPECT_EQ(at.headings[0].name, "Home");
    EXPECT_EQ(at.headings[0].top, 0);
    EXPECT_EQ(at.headings[1].name, "Sea");
    EXPECT_EQ(at.headings[1].top, 100 + 236);  // a part-filled row is closed first
    EXPECT_EQ(at.headings[2].name, "Home");
    // A row is 200 + 36 = 236 high. Home's cells sit under its 100 heading; Sea's heading is at
    // 336 and its cells at 436; the second Home's heading is at 436 + 236 = 672 and its cells at
    // 772.
    const float rows[] = {100, 100, 100, 436, 436, 772, 772};
    const int columns[] = {0, 1, 2, 0, 1, 0, 1};
    ASSERT_EQ(at.cells.size(), 7u);
    for (std::size_t i = 0; i < at.cells.size(); ++i) {
        EXPECT_EQ(at.cells[i].top, rows[i]) << i;
        EXPECT_EQ(at.cells[i].column, columns[i]) << i;
    }
    EXPECT_EQ(at.height, 772 + 236);
    // Without names the grid is plain rows.
    sel.packs.clear();
    EXPECT_TRUE(sel.layout(5).headings.empty());
    // With four columns, cell 4 is the first of the second row, one pitch down and with no heading
    // above it.
    EXPECT_EQ(sel.layout(5).cells[4].top, 236);
}

TEST_F(Flow, LevelChosenRightAfterAWinIsNotOverwrittenByTheWinsStore) {
    load(3);
    m().levelcomplete();
    m().levelSelection(1);  // before the win's timed store
    EXPECT_EQ(stored(), 1);
    EXPECT_GE(engine.prefs().getInt("highestLevel", 0), 4);  // the win still counts as reached
    // Long enough for the win's card and bar to play out, yet short of the 3.5 s reload, so the
    // stored level is checked while the winning scene is still up.
    backend.runFor(2);
    EXPECT_EQ(stored(), 1);
}

TEST_F(Flow, EveryButtonShadesWhileHeldAndClicks) {
    load(2);
    SceneObject* gear = engine.find("settingsBtn");
    Image& face = *gear->get<Image>();
    // A copy taken before the press, because face refers to the live image whose colour changes
    // while held.
    const Color rest = face.color;
    AudioSource& click = *engine.find("clickSound")->get<AudioSource>();
    backend.press(face.screenRect().center());
    EXPECT_TRUE(gear->get<ButtonFeel>()->pressed());
    EXPECT_LT(face.color->r, rest.r);
    backend.release();
    EXPECT_EQ(face.color, rest);
    EXPECT_EQ(click.oneShots, 1);
    EXPECT_TRUE(active("settingsPanel"));  // the gear opens the settings
}

TEST_F(Flow, SettingsPanelTurnsSoundOffForThisAndLaterLevels) {
    load(2);
    tap("settingsBtn");
    tap("soundToggle");
    // The default of 1 means a missing key would fail here: the toggle must really have written 0.
    EXPECT_EQ(engine.prefs().getInt("isSoundon", 1), 0);
    EXPECT_EQ(engine.audio().volume, 0);
    EXPECT_TRUE(active("Soundoff"));
    tap("settingsClose");
    EXPECT_FALSE(active("settingsPanel"));
    // Set-up derives the volume from the stored switch each time, so the restarted level must come
    // up silent too.
    tap("restartBtn");
    EXPECT_EQ(engine.audio().volume, 0);
}

}  // namespace
}  // namespace qs::test
