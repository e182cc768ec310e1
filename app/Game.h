#pragma once
// The composition root: one running game. It owns the engine, provides the platform services a
// backend hands it, creates the service objects and registers the scenes. Every backend (the
// headless simulator, the desktop window, the web page) makes one Game and drives its engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AdSetting.h"
#include "platform/engine.h"

namespace qs {

class Prefs;
class Device;
class Haptics;
class Tube;
class MediationAdsStandIn;
class DirectAdsStandIn;
struct LevelData;

struct GameOptions {
    std::string dataDir;    // preference store and service logs; empty: the user's data folder
    std::string levelsDir;  // level files; empty: the shipped content/levels
    // The remote configuration the stand-in serves; empty: none. The windows serve the document
    // shipped with the game (shippedRemoteDocument()).
    std::string remoteFile;
    bool remoteOffline = false;
    std::string buildSettings;  // the build's settings file; empty: the shipped one
    std::uint64_t seed = 1;
    // An advert to put on screen as soon as it can be shown (see app/AdPreview.h); empty: none.
    std::string adPreview;
    // Asks for the direct network's collapsible banner at every level set-up.
    bool collapsibleBanner = false;
    // Settings of the advert stand-ins (fill, latency, scripted failures, network name), applied
    // in order before anything is loaded.
    std::vector<AdSetting> adSettings;
    // Services a backend provides; null ones get the runtime's headless implementations.
    Prefs* prefs = nullptr;
    Device* device = nullptr;
    Haptics* haptics = nullptr;
};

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
    // Applies one setting of the advert stand-ins (see app/AdSetting.h).
    void applyAdSetting(const AdSetting& setting);
    // Calls an operation of the direct ad-network controller ("direct") or of the collapsible
    // banner ("collapsible") by name, with its one argument if it takes one (a placement, or
    // true / false). False for an unknown operation or argument.
    bool adOperation(const std::string& target, const std::string& operation, const std::string& argument);
    // The remote document shipped with the game, as the desktop build finds it.
    static std::string shippedRemoteDocument();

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
