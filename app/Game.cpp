#include "app/Game.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/LevelData.h"
#include "content/LevelFile.h"
#include "content/LevelScene.h"
#include "content/SplashScene.h"
#include "flow/GlobalConstant.h"
#include "platform/prefs.h"
#include "platform/splines.h"
#include "runtime/device/HeadlessDevice.h"
#include "runtime/device/HeadlessHaptics.h"
#include "runtime/prefs/DataDir.h"
#include "runtime/prefs/FilePrefs.h"
#include "runtime/sdk/AnalyticsStandIns.h"
#include "runtime/sdk/CompanionStandIn.h"
#include "runtime/sdk/EventSink.h"
#include "runtime/sdk/RemoteConfigStandIn.h"
#include "services/AnalyticsManager.h"
#include "services/PrefListner.h"
#include "services/firebasecall.h"

#ifndef QS_LEVELS_DIR
#define QS_LEVELS_DIR "content/levels"
#endif
#ifndef QS_BUILD_SETTINGS
#define QS_BUILD_SETTINGS "content/build_settings.json"
#endif

namespace qs {

namespace {

constexpr int kLevelSceneIndex = 1;

// The build's settings file: values that are configuration, not logic (addresses, identifiers).
nlohmann::json readBuildSettings(const std::string& path, Engine& engine) {
    std::ifstream in(path);
    if (!in) {
        engine.log("build settings: cannot read " + path + "; using none");
        return nlohmann::json::object();
    }
    std::stringstream text;
    text << in.rdbuf();
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine.log("build settings: " + path + " is not a JSON object; using none");
        return nlohmann::json::object();
    }
    return j;
}

std::string settingText(const nlohmann::json& settings, const char* key) {
    auto it = settings.find(key);
    return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

struct Game::Impl {
    std::unique_ptr<FilePrefs> ownPrefs;
    std::unique_ptr<HeadlessDevice> ownDevice;
    std::unique_ptr<HeadlessHaptics> ownHaptics;
    std::vector<LevelData> levels;
    const LevelData* current = nullptr;
    Weak<SceneObject> figureRoot;
    std::vector<Tube*> figureTubes;
    std::vector<ServiceListener> listeners;
    std::unique_ptr<EventSink> sink;
    std::unique_ptr<RemoteConfigStandIn> remote;
    std::unique_ptr<GameAnalyticsStandIn> gameAnalytics;
    std::unique_ptr<AppMetricsStandIn> appMetrics;
    std::unique_ptr<AttributionStandIn> attribution;
    AbsentCompanionBridge companion;
};

Game::Game(GameOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    if (options_.levelsDir.empty()) options_.levelsDir = QS_LEVELS_DIR;
    auto log = [this](const std::string& line) { engine_.log(line); };
    if (!options_.prefs) {
        impl_->ownPrefs = std::make_unique<FilePrefs>(prefsPathIn(options_.dataDir), log);
        options_.prefs = impl_->ownPrefs.get();
    }
    if (!options_.device) {
        impl_->ownDevice = std::make_unique<HeadlessDevice>(log);
        options_.device = impl_->ownDevice.get();
    }
    if (!options_.haptics) {
        impl_->ownHaptics = std::make_unique<HeadlessHaptics>();
        options_.haptics = impl_->ownHaptics.get();
    }
    engine_.setPrefs(options_.prefs);
    engine_.setDevice(options_.device);
    engine_.setHaptics(options_.haptics);
    engine_.random().seed(options_.seed);

    // The outside services' stand-ins, all recording into one sink.
    impl_->sink = std::make_unique<EventSink>(serviceEventLogPathIn(options_.dataDir));
    impl_->sink->setListener([this](const ServiceEvent& e) {
        for (auto& l : impl_->listeners) l(e.service, e.name, e.text ? *e.text : e.params);
    });
    RemoteConfigSettings remote;
    remote.documentPath = options_.remoteFile.empty()
                              ? (std::filesystem::path(options_.dataDir) / "remote_config.json").string()
                              : options_.remoteFile;
    remote.offline = options_.remoteOffline;
    impl_->remote = std::make_unique<RemoteConfigStandIn>(engine_, *impl_->sink, remote);
    impl_->gameAnalytics = std::make_unique<GameAnalyticsStandIn>(*impl_->sink);
    impl_->appMetrics = std::make_unique<AppMetricsStandIn>(*impl_->sink);
    impl_->attribution = std::make_unique<AttributionStandIn>(*impl_->sink);
    engine_.provide<RemoteConfigService>(impl_->remote.get());
    engine_.provide<GameAnalyticsService>(impl_->gameAnalytics.get());
    engine_.provide<AppMetricsService>(impl_->appMetrics.get());
    engine_.provide<AttributionService>(impl_->attribution.get());
    engine_.provide<CompanionBridge>(&impl_->companion);
}

Game::~Game() = default;

void Game::start() {
    resetProcessStatics();
    auto settings = readBuildSettings(options_.buildSettings.empty() ? QS_BUILD_SETTINGS : options_.buildSettings, engine_);
    GlobalConstant::PrivacyPolicyUrl = settingText(settings, "privacyPolicyUrl");

    // The service objects live for the whole run, created before the first level scene.
    for (const char* name : {"firebasecall", "AnalyticsManager"}) {
        SceneObject& o = engine_.create(name);
        engine_.makePersistent(o);
        if (std::string(name) == "firebasecall")
            o.add<firebasecall>();
        else
            o.add<AnalyticsManager>();
    }
    LevelFolder folder = loadLevelFolder(options_.levelsDir);
    for (const LevelError& e : folder.errors) {
        engine_.log("levels: " + e.message());
        if (error_.empty()) error_ = e.message();
    }
    impl_->levels = std::move(folder.levels);

    engine_.registerScene("level", kLevelSceneIndex, [this](Engine& e) {
        impl_->current = nullptr;
        impl_->figureTubes.clear();
        impl_->figureRoot.reset();
        if (impl_->levels.empty()) {
            e.log("level scene: no level figures to show");
            return;
        }
        // The stored level picks the figure; the list repeats past its end.
        int n = static_cast<int>(impl_->levels.size());
        int stored = e.prefs().getInt("level", 0);
        int index = ((stored % n) + n) % n;
        impl_->current = &impl_->levels[static_cast<std::size_t>(index)];
        LevelSceneParts parts = buildLevelScene(e, *impl_->current);
        impl_->figureTubes = parts.figure.tubes;
        if (parts.figure.root) impl_->figureRoot = parts.figure.root->weak();
    });
    // Every run starts in the splash; its loading bar requests the level scene.
    engine_.registerScene(kSplashSceneName, kSplashSceneIndex, [](Engine& e) { buildSplashScene(e); });
    engine_.loadScene(kSplashSceneIndex);
    PrefListner::StartListening(engine_);
}

const LevelData* Game::currentLevel() const { return impl_->figureRoot ? impl_->current : nullptr; }

std::vector<Tube*> Game::figureTubes() {
    if (!impl_->figureRoot) return {};
    return impl_->figureTubes;
}

int Game::levelCount() const { return static_cast<int>(impl_->levels.size()); }

void Game::onServiceEvent(ServiceListener listener) { impl_->listeners.push_back(std::move(listener)); }

bool Game::advert(const std::string&) { return false; }

}  // namespace qs
