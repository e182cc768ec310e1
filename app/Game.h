#pragma once
// The composition root: one running game. It owns the engine, provides the platform services a
// backend hands it, creates the service objects and registers the scenes. The simulator makes one
// Game and drives its engine; the desktop window and the web page get theirs through the host
// app/WindowMain.cpp hands them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/shell/GameHost.h"
#include "platform/engine.h"

namespace qs {

class MediationAdsStandIn;
class DirectAdsStandIn;
struct LevelData;

class Game {
public:
    explicit Game(GameOptions options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Registers the scenes, starts the service objects and loads the first scene.
    void start();
    Engine& engine() { return engine_; }
    const GameOptions& options() const { return options_; }
    // The figure on screen: its level data (null outside a level scene) and its tubes in order.
    const LevelData* currentLevel() const;
    std::vector<Tube*> figureTubes();
    int levelCount() const;

    // Every call that reaches an outside service: service, event name, parameters as JSON text.
    using ServiceListener = std::function<void(const std::string&, const std::string&, const std::string&)>;
    void onServiceEvent(ServiceListener listener);
    // Acts on the advert on screen as a player would: "reward", "close", "fail" or "paid".
    // False when no advert is showing.
    bool advert(const std::string& action);
    // The stand-in of the mediation ad SDK, for tests and tools that script its loads.
    MediationAdsStandIn& mediationAds();
    DirectAdsStandIn& directAds();
    // Applies one setting of the advert stand-ins (see runtime/sdk/AdSetting.h).
    void applyAdSetting(const AdSetting& setting);
    // Calls an operation of the direct ad-network controller ("direct") or of the collapsible
    // banner ("collapsible") by name, with its one argument if it takes one (a placement, or
    // true / false). False for an unknown operation or argument.
    bool adOperation(const std::string& target, const std::string& operation, const std::string& argument);
    // The remote document shipped with the game, as the desktop build finds it.
    static std::string shippedRemoteDocument();
    // The name of the user's data folder (under the system's data home).
    static constexpr const char* kDataFolderName = "quillstroke";

    // The log line of the last failure to start (no levels found, ...), empty when all is well.
    const std::string& error() const { return error_; }

private:
    struct Impl;
    GameOptions options_;
    Engine engine_;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

}  // namespace qs
