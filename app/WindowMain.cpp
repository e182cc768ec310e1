// The window programs' main(), for the desktop window and the web page alike: the composition
// root that hands the window (whichever backend is linked) the game it runs.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Game.h"
#include "backends/shell/GameHost.h"
#include "content/LevelData.h"

namespace qs {
namespace {

class WindowGame : public HostedGame {
public:
    explicit WindowGame(const GameOptions& options) : game_(options) {}
    Engine& engine() override { return game_.engine(); }
    void start() override { game_.start(); }
    const std::string& error() const override { return game_.error(); }
    std::vector<Tube*> figureTubes() override { return game_.figureTubes(); }
    std::vector<std::pair<int, bool>> hintSteps() const override {
        std::vector<std::pair<int, bool>> steps;
        if (const LevelData* level = game_.currentLevel())
            for (const HintStepData& h : level->hint) steps.emplace_back(h.tube, h.comingFromOne);
        return steps;
    }

private:
    Game game_;
};

}  // namespace
}  // namespace qs

int main(int argc, char** argv) {
    qs::GameHost host;
    host.dataFolderName = qs::Game::kDataFolderName;
    host.shippedRemoteDocument = qs::Game::shippedRemoteDocument();
    host.make = [](const qs::GameOptions& options) -> std::unique_ptr<qs::HostedGame> {
        return std::make_unique<qs::WindowGame>(options);
    };
    return qs::runWindow(argc, argv, host);
}
