// The shop inside the whole game, over the level screen: taps are real pointer presses over the
// controls, and what they change is read from the level's own objects.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "backends/headless/HeadlessBackend.h"
#include "flow/LevelManager.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"
#include "runtime/prefs/FilePrefs.h"
#include "support/TempDir.h"

namespace qs {
namespace {

struct Played {
    explicit Played(std::vector<std::pair<std::string, int>> stored = {}) {
        {
            FilePrefs store(folder.path() + "/prefs.bin");
            store.setInt("level", 3);
            for (auto& [k, v] : stored) store.setInt(k, v);
        }
        GameOptions o;
        o.dataDir = folder.path();
        game = std::make_unique<Game>(o);
        game->start();
        backend = std::make_unique<HeadlessBackend>(game->engine());
        while (game->engine().activeSceneName() != "level" && game->engine().time().time < 30) backend->step();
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
        tap("shopbutton");
        ASSERT_TRUE(shown("shopPanel"));
    }
    std::string tubeMaterials() {
        std::string out;
        for (Tube* t : game->figureTubes()) out += t->object().get<MeshRenderer>()->material->name + " ";
        return out;
    }
    std::string levelBackground() { return engine().find("bgImage")->get<Image>()->sprite; }
    test::TempDir folder;
    std::unique_ptr<Game> game;
    std::unique_ptr<HeadlessBackend> backend;
};

TEST(ShopInTheGame, TapsShowOnTheLevelBehindThePanel) {
    Played p({{"SkinUnlocked5", 10}});
    ASSERT_FALSE(p.game->figureTubes().empty());
    p.openShop();
    p.tap("Buttons3");  // locked: the level keeps its line
    EXPECT_EQ(p.tubeMaterials().find("line3"), std::string::npos) << p.tubeMaterials();
    p.tap("Buttons5");
    std::string five;
    for (std::size_t i = 0; i < p.game->figureTubes().size(); ++i) five += "line5 ";
    EXPECT_EQ(p.tubeMaterials(), five);

    p.tap("bgTab");
    LevelManager& lm = *LevelManager::instance.get();
    ASSERT_EQ(lm.LevelNo->color, lm.lightText);
    p.tap("BGButtons4");  // locked: shown on the level at once, not stored
    EXPECT_EQ(p.levelBackground(), "bg4");
    EXPECT_FALSE(p.prefs().hasKey("bgSkin"));
    // The header follows the background shown, previewed or not: dark text and the light-set
    // artwork on the light sky.
    for (Text* t : lm.themedTexts) EXPECT_EQ(t->color, lm.darkText) << t->object().name();
    EXPECT_EQ(lm.mentavobar->sprite, "meter_light");
    p.tap("closeShop");
    EXPECT_FALSE(p.shown("shopPanel"));
    EXPECT_EQ(p.levelBackground(), "bg4");  // until the next set-up or background change
}

}  // namespace
}  // namespace qs
