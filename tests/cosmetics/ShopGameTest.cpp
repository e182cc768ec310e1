// The shop inside the whole game: the level screen, the advert stand-in and its overlay. Taps are
// real pointer presses over the controls; the advert is watched to the end as a player would.
#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "backends/headless/HeadlessBackend.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "runtime/prefs/FilePrefs.h"
#include "support/TempDir.h"

namespace qs {
namespace {

struct Played {
    Played() {
        {
            FilePrefs store(folder.path() + "/prefs.bin");
            store.setInt("level", 3);
        }
        GameOptions o;
        o.dataDir = folder.path();
        game = std::make_unique<Game>(o);
        game->start();
        backend = std::make_unique<HeadlessBackend>(game->engine());
        while (game->engine().activeSceneName() != "level" && game->engine().time().time < 30) backend->step();
        backend->runFor(1.5);  // the first rewarded advert loads meanwhile
    }
    Engine& engine() { return game->engine(); }
    Prefs& prefs() { return engine().prefs(); }
    bool shown(const std::string& name) { return engine().find(name) != nullptr; }
    void tap(const std::string& name) {
        SceneObject* o = engine().find(name);
        ASSERT_TRUE(o) << name << " is not shown";
        backend->tap(o->get<UiElement>()->screenRect().center());
        backend->step();
    }
    void openShop() {
        SceneObject* panel = engine().find("shopPanel", true);
        ASSERT_TRUE(panel);
        panel->setActive(true);
        backend->step();
    }
    test::TempDir folder;
    std::unique_ptr<Game> game;
    std::unique_ptr<HeadlessBackend> backend;
};

TEST(ShopInTheGame, AWatchedAdvertUnlocksAndSelectsTheSkin) {
    Played p;
    p.openShop();
    p.tap("Buttons4");
    ASSERT_TRUE(p.shown("watchvideoBtn4"));
    p.tap("watchvideoBtn4");
    ASSERT_TRUE(p.shown("adPanel")) << "the rewarded advert is on screen";
    EXPECT_FALSE(p.prefs().hasKey("SkinUnlocked4"));
    ASSERT_TRUE(p.game->advert("reward"));
    p.backend->run(3);
    EXPECT_EQ(p.prefs().getInt("SkinUnlocked4", 0), 10);
    EXPECT_EQ(p.prefs().getInt("SelectedSkin", 0), 4);
    EXPECT_FALSE(p.shown("watchvideoBtn4"));
    ASSERT_TRUE(p.game->advert("close"));
    p.backend->run(2);
    EXPECT_FALSE(p.shown("adPanel"));
    EXPECT_TRUE(p.shown("shopPanel"));
}

TEST(ShopInTheGame, AnAdvertClosedEarlyUnlocksNothing) {
    Played p;
    p.openShop();
    p.tap("Buttons1");
    p.tap("watchvideoBtn1");
    ASSERT_TRUE(p.shown("adPanel"));
    ASSERT_TRUE(p.game->advert("close"));
    p.backend->run(3);
    EXPECT_FALSE(p.prefs().hasKey("SkinUnlocked1"));
    EXPECT_FALSE(p.prefs().hasKey("SelectedSkin"));
}

TEST(ShopInTheGame, ClaimingABackgroundWritesItsKeysAndTheSharedClaimKey) {
    Played p;
    p.openShop();
    p.tap("bgTab");
    p.tap("BGclaimbtn2");
    ASSERT_TRUE(p.shown("adPanel"));
    ASSERT_TRUE(p.game->advert("reward"));
    p.backend->run(3);
    EXPECT_EQ(p.prefs().getInt("bgSkinUnlocked2", 0), 10);
    EXPECT_EQ(p.prefs().getInt("claimstt2", 0), 10);
    EXPECT_EQ(p.prefs().getInt("bgSkin", 0), 2);
    EXPECT_FALSE(p.shown("BGclaimbtn2"));
}

}  // namespace
}  // namespace qs
