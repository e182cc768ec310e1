#include "app/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/json_depth.h"

#include "ads/AdmobCollapsableBanner.h"
#include "ads/GoogleAdMobController.h"
#include "ads/MaxAdsManager.h"
#include "ads/RewardedAdsController.h"
#include "app/AdPreview.h"
#include "content/LevelData.h"
#include "content/LevelFile.h"
#include "content/LevelScene.h"
#include "content/SplashScene.h"
#include "flow/GlobalConstant.h"
#include "flow/LoadingProgress.h"
#include "flow/PrefKeys.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/splines.h"
#include "platform/statics.h"
#include "runtime/core/TextFile.h"
#include "runtime/device/HeadlessDevice.h"
#include "runtime/device/HeadlessHaptics.h"
#include "runtime/prefs/DataDir.h"
#include "runtime/prefs/FilePrefs.h"
#include "runtime/sdk/AdOverlay.h"
#include "runtime/sdk/AnalyticsStandIns.h"
#include "runtime/sdk/CompanionStandIn.h"
#include "runtime/sdk/DirectAdsStandIn.h"
#include "runtime/sdk/EventSink.h"
#include "runtime/sdk/MediationAdsStandIn.h"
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
#ifndef QS_REMOTE_DOCUMENT
#define QS_REMOTE_DOCUMENT "content/remote_config.json"
#endif

namespace qs {

namespace {

// Far above any real settings file; a larger one is not read into memory.
constexpr std::size_t kMaxBuildSettingsBytes = 1 << 20;
// Level files are parsed while the splash shows, each frame its share of the folder by game time,
// so that the whole folder is in within kLevelReadSeconds, before the bar is full (about three
// seconds): at least one file a frame, more when frames are long, and no further file once a
// frame has read kLevelBytesPerFrame (the late figures are several times the size of the early
// ones; two of them in one frame held a slow phone's frame past 50 ms). What a frame leaves
// is read by the next ones; should the files still not be in when the bar is full, it waits for
// them (see LoadingProgress).
constexpr double kLevelReadSeconds = 2.2;
constexpr std::size_t kLevelBytesPerFrame = 12 * 1024;

// The build's settings file: values that are configuration, not logic (addresses, identifiers).
nlohmann::json readBuildSettings(const std::string& path, Engine& engine) {
    std::string text;
    if (readFile(path, kMaxBuildSettingsBytes, text) != FileRead::Ok) {
        engine.log("build settings: cannot read " + path + "; using none");
        return nlohmann::json::object();
    }
    if (!jsonDepthWithin(text)) {
        engine.log("build settings: " + path + " is nested deeper than " + std::to_string(kMaxJsonDepth) +
                   " levels; using none");
        return nlohmann::json::object();
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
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

// A text setting inside a group that must match a form; anything else is logged and read as empty,
// so a wrong identifier shows up at start-up instead of as adverts that never load.
std::string formSetting(const nlohmann::json& settings, const char* group, const char* key, std::size_t length,
                        bool (*allowed)(char), const char* form, Engine& engine) {
    auto g = settings.find(group);
    std::string value = g != settings.end() && g->is_object() ? settingText(*g, key) : std::string();
    bool ok = value.size() == length;
    for (char c : value) ok = ok && allowed(c);
    if (ok) return value;
    engine.log(std::string("build settings: ") + group + "." + key + " is not " + form + "; using none");
    return {};
}

bool keyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool lowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The direct network's ad-unit form: its fixed application prefix, a 16-digit publisher number,
// "/" and a 10-digit unit number.
constexpr const char* kDirectUnitPrefix = "direct-app-pub-";

bool allDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string directUnitSetting(const nlohmann::json& settings, const char* key, Engine& engine) {
    auto g = settings.find("direct");
    std::string value = g != settings.end() && g->is_object() ? settingText(*g, key) : std::string();
    const std::string prefix = kDirectUnitPrefix;
    bool ok = value.size() == prefix.size() + 16 + 1 + 10 && value.compare(0, prefix.size(), prefix) == 0 &&
              allDigits(value.substr(prefix.size(), 16)) && value[prefix.size() + 16] == '/' &&
              allDigits(value.substr(prefix.size() + 17));
    if (ok) return value;
    engine.log(std::string("build settings: direct.") + key + " is not " + prefix +
               "<16 digits>/<10 digits>; using none");
    return {};
}

}  // namespace

struct Game::Impl {
    std::unique_ptr<FilePrefs> ownPrefs;
    std::unique_ptr<HeadlessDevice> ownDevice;
    std::unique_ptr<HeadlessHaptics> ownHaptics;
    std::vector<LevelData> levels;
    LevelSceneContent content;
    // The level files are read once: a few per frame while the splash shows (the level scene's
    // preparation), and whatever is left when they are first needed.
    std::string levelsDir;
    std::optional<LevelFolderReader> reader;
    std::function<void(LevelFolder)> levelsRead;  // logs the folder's errors and keeps its figures
    bool levelsDone = false;
    double levelsDue = 0;  // files the reading should have parsed by now, by game time
    // Reads `count` files, or with no count this frame's share (a step of `deltaTime`).
    bool readSomeLevels(std::optional<std::size_t> count, double deltaTime = 0) {
        if (levelsDone) return true;
        if (!reader) reader.emplace(levelsDir);
        bool done = false;
        if (count) {
            done = reader->readSome(*count);
        } else {
            levelsDue += static_cast<double>(reader->fileCount()) * deltaTime / kLevelReadSeconds;
            const double behind = std::ceil(levelsDue - static_cast<double>(reader->parsed()) - 1e-9);
            const std::size_t share = behind > 1 ? static_cast<std::size_t>(behind) : 1;
            done = reader->readSome(share, kLevelBytesPerFrame);
        }
        if (!done) return false;
        levelsDone = true;
        levelsRead(reader->finish(BadLevel::StandIn));
        reader.reset();
        return true;
    }
    void ensureLevels() { readSomeLevels(SIZE_MAX); }
    LevelSceneParts scene;
    std::vector<ServiceListener> listeners;
    std::unique_ptr<EventSink> sink;
    std::unique_ptr<RemoteConfigStandIn> remote;
    std::unique_ptr<GameAnalyticsStandIn> gameAnalytics;
    std::unique_ptr<AppMetricsStandIn> appMetrics;
    std::unique_ptr<AttributionStandIn> attribution;
    std::unique_ptr<MediationAdsStandIn> mediation;
    std::unique_ptr<DirectAdsStandIn> direct;
    Weak<AdmobCollapsableBanner> collapsible;
    AbsentCompanionBridge companion;
};

Game::Game(GameOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir(kDataFolderName);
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
    options_.prefs->setMergeRule(PrefKeys::mergeOf);
    engine_.setPrefs(options_.prefs);
    engine_.setDevice(options_.device);
    engine_.setHaptics(options_.haptics);
    engine_.random().seed(options_.seed);

    // The outside services' stand-ins, all recording into one sink.
    impl_->sink = std::make_unique<EventSink>(options_.serviceLogFile ? serviceEventLogPathIn(options_.dataDir) : std::string());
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
    MediationAdsSettings ads;
    ads.seed = options_.seed;
    impl_->mediation = std::make_unique<MediationAdsStandIn>(engine_, *impl_->sink, ads);
    engine_.provide<MediationAds>(impl_->mediation.get());
    DirectAdsSettings direct;
    direct.seed = options_.seed + 1;
    impl_->direct = std::make_unique<DirectAdsStandIn>(engine_, *impl_->sink, direct);
    engine_.provide<DirectAds>(impl_->direct.get());
    for (const AdSetting& a : options_.adSettings) applyAdSetting(a);
}

void Game::applyAdSetting(const AdSetting& setting) { qs::applyAdSetting(setting, *impl_->mediation, *impl_->direct); }

// Closing the game is going to the background for good: behaviours that keep something on
// that notice (a win not yet stored) keep it now.
Game::~Game() { engine_.applicationPause(true); }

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
    // The ad managers, with the build's SDK key and ad units; the overlay they show adverts on
    // exists before the first scene, above every canvas of it.
    AdOverlay::in(engine_);
    {
        SceneObject& o = engine_.create("MaxAdsManager");
        engine_.makePersistent(o);
        MaxAdsManager& max = o.add<MaxAdsManager>();
        const char* hex = "16 lowercase hexadecimal digits";
        max.MaxSdkKey = formSetting(settings, "mediation", "sdkKey", 86, keyChar, "86 letters, digits or _", engine_);
        max.InterstitialAdUnitId = formSetting(settings, "mediation", "interstitialAdUnitId", 16, lowerHex, hex, engine_);
        max.RewardedAdUnitId = formSetting(settings, "mediation", "rewardedAdUnitId", 16, lowerHex, hex, engine_);
        max.AppOpenAdUnitId = formSetting(settings, "mediation", "appOpenAdUnitId", 16, lowerHex, hex, engine_);
        max.BannerAdUnitId = formSetting(settings, "mediation", "bannerAdUnitId", 16, lowerHex, hex, engine_);
        o.add<RewardedAdsController>();
        AnalyticsManager::interPlacementName = &MaxAdsManager::ad_placement_name_inter;
        AnalyticsManager::rewardedPlacementName = &MaxAdsManager::ad_placement_name_rwd;
    }
    {
        SceneObject& o = engine_.create("GoogleAdMobController");
        engine_.makePersistent(o);
        GoogleAdMobController& direct = o.add<GoogleAdMobController>();
        direct.bannerID = directUnitSetting(settings, "bannerId", engine_);
        direct.rectbannerID = directUnitSetting(settings, "rectBannerId", engine_);
        direct.interstitialID = directUnitSetting(settings, "interstitialId", engine_);
        direct.rewardAdUnitId = directUnitSetting(settings, "rewardedId", engine_);
        AdmobCollapsableBanner::bannerID = directUnitSetting(settings, "collapsibleBannerId", engine_);
        SceneObject& c = engine_.create("AdmobCollapsableBanner");
        engine_.makePersistent(c);
        impl_->collapsible = c.add<AdmobCollapsableBanner>().weak<AdmobCollapsableBanner>();
    }
    if (options_.collapsibleBanner) {
        // Nothing in the game asks for the collapsible banner; this option does, at every level.
        engine_.onSceneLoaded([this](const std::string& name, int) {
            if (name != "level") return;
            if (AdmobCollapsableBanner* c = impl_->collapsible.get()) c->RequestBanner();
        });
    }
    if (!options_.adPreview.empty()) {
        if (AdPreview::known(options_.adPreview)) {
            SceneObject& o = engine_.create("AdPreview");
            engine_.makePersistent(o);
            o.add<AdPreview>(options_.adPreview);
        } else {
            engine_.log("ad preview: no advert format \"" + options_.adPreview +
                        "\" (interstitial, rewarded, appopen, banner, collapsible or collapsed)");
        }
    }
    // The level files are read while the splash shows, as the level scene's preparation (the
    // splash needs none of them), so neither the first frame nor the level's load waits for
    // every figure to be parsed.
    impl_->levels.clear();
    impl_->content = {};
    impl_->levelsDir = options_.levelsDir;
    impl_->reader.reset();
    impl_->levelsDone = false;
    impl_->levelsDue = 0;
    impl_->levelsRead = [this](LevelFolder folder) {
        for (const LevelError& e : folder.errors) {
            const bool placed = std::any_of(folder.standIns.begin(), folder.standIns.end(),
                                            [&](std::size_t i) { return folder.levels[i].file == e.file; });
            engine_.log("levels: " + e.message() + (placed ? "; a stand-in figure keeps its place" : ""));
            if (error_.empty()) error_ = e.message();
        }
        impl_->levels = std::move(folder.levels);
        impl_->content = arrangeLevels(impl_->levels);
    };

    engine_.registerScene("level", LoadingProgress::kLevelSceneIndex, [this](Engine& e) {
        impl_->ensureLevels();
        impl_->scene = {};
        if (impl_->content.levels.empty()) {
            e.log("level scene: no level figures to show");
            return;
        }
        // The level manager picks the figure for the stored level at set-up.
        impl_->scene = buildLevelScene(e, impl_->content);
    }, [this](Engine& e) { return impl_->readSomeLevels(std::nullopt, e.time().deltaTime); });
    // Every run starts in the splash; its loading bar requests the level scene.
    engine_.registerScene(kSplashSceneName, kSplashSceneIndex, [](Engine& e) { buildSplashScene(e); });
    engine_.loadScene(kSplashSceneIndex);
    PrefListner::StartListening(engine_);
}

const LevelData* Game::currentLevel() const { return impl_->scene.shownData(); }

std::vector<Tube*> Game::figureTubes() { return impl_->scene.shown().tubes; }

int Game::levelCount() const {
    impl_->ensureLevels();
    return static_cast<int>(impl_->levels.size());
}

void Game::onServiceEvent(ServiceListener listener) { impl_->listeners.push_back(std::move(listener)); }

bool Game::advert(const std::string& action) {
    // The full-screen advert on screen comes first; "paid" falls back to a visible banner.
    if (impl_->direct->showing()) return impl_->direct->act(action);
    return impl_->mediation->act(action) || impl_->direct->act(action);
}

bool Game::adOperation(const std::string& target, const std::string& operation, const std::string& argument) {
    using Op = std::function<void(const std::string&)>;
    if (target == "direct") {
        GoogleAdMobController* c = GoogleAdMobController::instance.get();
        if (!c) return false;
        const std::map<std::string, Op> ops = {
            {"RequestBannerAd", [c](const std::string&) { c->RequestBannerAd(); }},
            {"ShowBanner", [c](const std::string&) { c->ShowBanner(); }},
            {"DestroyBannerAd", [c](const std::string&) { c->DestroyBannerAd(); }},
            {"RequestRectBannerAd", [c](const std::string&) { c->RequestRectBannerAd(); }},
            {"DestroyRectBannerAd", [c](const std::string&) { c->DestroyRectBannerAd(); }},
            {"RequestAndLoadInterstitialAd", [c](const std::string&) { c->RequestAndLoadInterstitialAd(); }},
            {"ShowInterstitialAd", [c](const std::string& p) { c->ShowInterstitialAd(p); }},
            {"DestroyInterstitialAd", [c](const std::string&) { c->DestroyInterstitialAd(); }},
            {"RequestAndLoadRewardedAd", [c](const std::string&) { c->RequestAndLoadRewardedAd(); }},
            {"ShowRewardAd", [c](const std::string& p) { c->ShowRewardAd(p); }},
            {"OpenAdInspector", [c](const std::string&) { c->OpenAdInspector(); }},
        };
        auto it = ops.find(operation);
        if (it == ops.end()) return false;
        it->second(argument);
        return true;
    }
    if (target == "collapsible") {
        AdmobCollapsableBanner* c = impl_->collapsible.get();
        if (!c) return false;
        if (operation == "RequestBanner" && argument.empty()) c->RequestBanner();
        else if (operation == "HideBanner" && argument.empty()) c->HideBanner();
        else if (operation == "DestroyBannerView" && (argument == "true" || argument == "false"))
            c->DestroyBannerView(argument == "true");
        else return false;
        return true;
    }
    return false;
}

DirectAdsStandIn& Game::directAds() { return *impl_->direct; }

std::string Game::shippedRemoteDocument() { return QS_REMOTE_DOCUMENT; }

MediationAdsStandIn& Game::mediationAds() { return *impl_->mediation; }

}  // namespace qs
