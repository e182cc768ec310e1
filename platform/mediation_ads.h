#pragma once
// The mediation ad SDK as the game sees it: initialisation with the app's key, one banner per ad
// unit (created once, then shown and hidden), and load / ready / show for the full-screen formats.
// Results arrive later on the main thread through the callbacks registered per format; no call
// answers inside itself except `isReady`.
#include <functional>
#include <string>

#include "platform/math.h"

namespace qs {

enum class MediationFormat { Interstitial, Rewarded, AppOpen, Banner };

// The SDK's own name of a format, as its impression records carry it.
inline const char* mediationFormatLabel(MediationFormat f) {
    switch (f) {
        case MediationFormat::Interstitial: return "INTER";
        case MediationFormat::Rewarded: return "REWARDED";
        case MediationFormat::AppOpen: return "APPOPEN";
        case MediationFormat::Banner: return "BANNER";
    }
    return "";
}

enum class BannerPosition { TopCenter, BottomCenter };

// The impression record handed to every callback about a particular advert.
struct MediationAdInfo {
    std::string adUnitIdentifier;
    std::string format;       // mediationFormatLabel of its format
    std::string networkName;  // the network that served it
    std::string placement;    // as passed to show; empty for banners and app-open adverts
    double revenue = 0;       // US dollars, known once the impression is paid
};

struct MediationError {
    int code = 0;
    std::string message;
};

struct MediationReward {
    std::string label;
    int amount = 0;
};

// Callbacks of one format. Unset ones are simply not called.
struct MediationCallbacks {
    using Info = std::function<void(const std::string& adUnitId, const MediationAdInfo&)>;
    Info loaded;
    std::function<void(const std::string& adUnitId, const MediationError&)> loadFailed;
    Info displayed;
    std::function<void(const std::string& adUnitId, const MediationError&, const MediationAdInfo&)> displayFailed;
    Info clicked;
    Info hidden;
    Info revenuePaid;
    std::function<void(const std::string& adUnitId, const MediationReward&, const MediationAdInfo&)> receivedReward;
};

class MediationAds {
public:
    virtual ~MediationAds() = default;

    // --- start-up ---
    virtual void setSdkKey(const std::string& key) = 0;
    // Called once, later, when initialisation has finished.
    virtual void setInitializedHandler(std::function<void()> done) = 0;
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;

    // Replaces the callbacks of a format.
    virtual void setCallbacks(MediationFormat format, MediationCallbacks callbacks) = 0;

    // --- full-screen formats (interstitial, rewarded, app-open) ---
    virtual void load(MediationFormat format, const std::string& adUnitId) = 0;
    virtual bool isReady(MediationFormat format, const std::string& adUnitId) const = 0;
    // Shows the loaded advert; one that is not ready is answered with displayFailed.
    virtual void show(MediationFormat format, const std::string& adUnitId, const std::string& placement) = 0;

    // --- banner ---
    virtual void createBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void setBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    // Showing a banner that does not exist yet is remembered until it is created.
    virtual void showBanner(const std::string& adUnitId) = 0;
    virtual void hideBanner(const std::string& adUnitId) = 0;

    virtual void showMediationDebugger() = 0;
};

}  // namespace qs
