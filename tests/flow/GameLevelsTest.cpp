// The shipped game: which file each stored level shows, and a win kept when the game closes
// before the timed store.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Game.h"
#include "backends/headless/HeadlessBackend.h"
#include "content/LevelData.h"
#include "flow/LevelManager.h"
#include "platform/prefs.h"
#include "runtime/prefs/FilePrefs.h"
#include "support/TempDir.h"

namespace qs::test {
namespace {

// Starts the shipped game on a store holding `level` and runs it into the level scene.
struct Started {
    TempDir dir;
    std::unique_ptr<Game> game;
    std::unique_ptr<HeadlessBackend> backend;
    explicit Started(int level) {
        {
            FilePrefs store(dir.file("prefs.bin"));
            store.setInt("level", level);
        }
        GameOptions o;
        o.dataDir = dir.path();
        game = std::make_unique<Game>(o);
        game->start();
        backend = std::make_unique<HeadlessBackend>(game->engine());
        for (int i = 0; i < 600 && game->engine().activeSceneName() != "level"; ++i) backend->step();
    }
};

std::string fileName(const LevelData* d) {
    if (!d) return "";
    return d->file.substr(d->file.find_last_of('/') + 1);
}

std::string levelFile(int i) { return std::string(i < 10 ? "level0" : "level") + std::to_string(i) + ".json"; }

TEST(GameLevels, StoredLevelsKeepTheirFiguresAndTheTutorialComesOnlyAtZero) {
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(QS_SOURCE_DIR "/content/levels"))
        files += e.path().extension() == ".json";
    const int n = files - 1;  // the figures after the tutorial
    ASSERT_GE(n, 13);
    struct Case {
        int stored;
        std::string file;
    };
    const Case cases[] = {{0, levelFile(0)},  {1, levelFile(1)},      {13, levelFile(13)},
                          {n, levelFile(n)},  {n + 1, levelFile(1)},  {2 * n, levelFile(n)}};
    for (const Case& c : cases) {
        Started s(c.stored);
        ASSERT_EQ(s.game->engine().activeSceneName(), "level");
        EXPECT_EQ(fileName(s.game->currentLevel()), c.file) << c.stored;
    }
}

TEST(GameLevels, ClosingTheGameBetweenTheWinAndTheTimedStoreKeepsTheWin) {
    std::string path;
    {
        Started s(5);
        path = s.dir.file("prefs.bin");
        LevelManager::instance->levelcomplete();
        s.backend->run(30);  // half a second: the timed store is a second away
        EXPECT_EQ(s.game->engine().prefs().getInt("level", 0), 5);
        s.game.reset();
        FilePrefs again(path);
        EXPECT_EQ(again.getInt("level", 0), 6);
    }
}

}  // namespace
}  // namespace qs::test
