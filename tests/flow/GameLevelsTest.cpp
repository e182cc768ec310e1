// The shipped game: which file each stored level shows, and a win kept when the game closes
// before the timed store.
#include <gtest/gtest.h>

#include <cstdio>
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
    explicit Started(int level, const std::string& levelsDir = {}) {
        {
            FilePrefs store(dir.file("prefs.bin"));
            store.setInt("level", level);
        }
        GameOptions o;
        o.dataDir = dir.path();
        o.levelsDir = levelsDir;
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

std::string levelFile(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", n);
    return name;
}

TEST(GameLevels, StoredLevelsKeepTheirFiguresAndTheTutorialComesOnlyAtZero) {
    // The shipped list after the tutorial: stored n shows file n, and the list repeats past its
    // end without the tutorial.
    const int n = Started(1).game->levelCount() - 1;
    ASSERT_GE(n, 13);
    struct Case {
        int stored;
        int file;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {12, 12}, {13, 13}, {n, n}, {n + 1, 1}, {n + 13, 13}};
    for (const Case& c : cases) {
        Started s(c.stored);
        ASSERT_EQ(s.game->engine().activeSceneName(), "level");
        EXPECT_EQ(fileName(s.game->currentLevel()), levelFile(c.file)) << c.stored;
    }
}

// A shipped file cut short keeps its place: the files after it keep their stored levels, and
// its own place shows a stand-in, with one line in the log.
TEST(GameLevels, ADamagedFileKeepsItsPlace) {
    TempDir levels;
    std::filesystem::copy(std::string(QS_SOURCE_DIR) + "/content/levels", levels.path());
    std::filesystem::resize_file(levels.file("level02.json"), 40);
    for (int stored : {1, 3, 4}) {
        Started s(stored, levels.path());
        EXPECT_EQ(fileName(s.game->currentLevel()), levelFile(stored)) << stored;
    }
    Started s(2, levels.path());
    ASSERT_NE(s.game->currentLevel(), nullptr);
    EXPECT_EQ(s.game->currentLevel()->title, "stand-in for level02.json");
    int lines = 0;
    for (const std::string& line : s.game->engine().log().lines())
        lines += line.rfind("levels: level02.json", 0) == 0 && line.find("a stand-in figure keeps its place") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(GameLevels, ClosingTheGameRightAfterTheWinKeepsTheWin) {
    std::string path;
    {
        Started s(5);
        path = s.dir.file("prefs.bin");
        LevelManager::instance->levelcomplete();
        s.backend->run(30);  // half a second: the card's next steps are a second away
        s.game.reset();
        FilePrefs again(path);
        EXPECT_EQ(again.getInt("level", 0), 6);
    }
}

// A game whose data folder does not outlast it (the web page's) writes no service log file; the
// services' events still reach its listeners.
TEST(GameLevels, TheServiceLogFileIsWrittenOnlyWhenAsked) {
    for (const bool file : {true, false}) {
        TempDir dir;
        GameOptions o;
        o.dataDir = dir.path();
        o.serviceLogFile = file;
        Game game(o);
        int heard = 0;
        game.onServiceEvent([&](const std::string&, const std::string&, const std::string&) { ++heard; });
        game.start();
        HeadlessBackend backend(game.engine());
        for (int i = 0; i < 600 && game.engine().activeSceneName() != "level"; ++i) backend.step();
        EXPECT_EQ(game.engine().activeSceneName(), "level");
        EXPECT_GT(heard, 0) << "file " << file;
        EXPECT_EQ(std::filesystem::exists(dir.file("service-events.jsonl")), file);
    }
}

}  // namespace
}  // namespace qs::test
