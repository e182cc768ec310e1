#pragma once
// The direct ad-network SDK as the game sees it: initialisation with a request configuration,
// banner views (created, loaded with a request, shown, hidden, destroyed), and full-screen
// interstitial and rewarded adverts handed over by a load's completion. Handlers run later on the
// main thread; a handler left unset is not called.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qs {

struct DirectAdError {
    int code = 0;
    std::string message;
};

// A paid impression: the value in micro-units of the currency.
struct DirectAdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    int precision = 0;
};

struct DirectReward {
    std::string type;
    double amount = 0;
};

struct DirectAdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
};

enum class DirectAdSize { AnchoredAdaptive, MediumRectangle };
enum class DirectAdPosition { Top, Bottom, BottomLeft };

class DirectBannerView {
public:
    virtual ~DirectBannerView() = default;
    std::function<void()> onLoaded;
    std::function<void(const DirectAdError&)> onLoadFailed;
    std::function<void()> onImpression, onClicked, onOpened, onClosed;
    std::function<void(const DirectAdValue&)> onPaid;

    virtual void load(const DirectAdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Releases the view; it leaves the screen and answers nothing afterwards.
    virtual void destroy() = 0;
};

// A loaded interstitial or rewarded advert.
class DirectFullScreenAd {
public:
    virtual ~DirectFullScreenAd() = default;
    std::function<void()> onOpened, onClosed, onImpression, onClicked;
    std::function<void(const DirectAdError&)> onFailedToShow;
    std::function<void(const DirectAdValue&)> onPaid;

    virtual bool canShowAd() const = 0;
    // `onReward` is called when a rewarded advert has earned its reward (interstitials ignore it).
    virtual void show(std::function<void(const DirectReward&)> onReward = {}) = 0;
    virtual void destroy() = 0;
};

using DirectLoadDone = std::function<void(std::shared_ptr<DirectFullScreenAd> ad, const DirectAdError* error)>;

class DirectAds {
public:
    virtual ~DirectAds() = default;

    virtual void setPauseAppOnBackground(bool on) = 0;
    // childDirectedTag: -1 unspecified, 0 false, 1 true.
    virtual void setRequestConfiguration(int childDirectedTag, const std::vector<std::string>& testDeviceIds) = 0;
    // `done` runs later, on the main thread, once the SDK is ready.
    virtual void initialize(std::function<void()> done) = 0;

    virtual std::shared_ptr<DirectBannerView> createBannerView(const std::string& adUnitId, DirectAdSize size,
                                                               DirectAdPosition position) = 0;
    virtual void loadInterstitial(const std::string& adUnitId, const DirectAdRequest& request, DirectLoadDone done) = 0;
    virtual void loadRewarded(const std::string& adUnitId, const DirectAdRequest& request, DirectLoadDone done) = 0;
    // `closed` gets an error when the inspector could not open.
    virtual void openAdInspector(std::function<void(const DirectAdError*)> closed) = 0;
};

}  // namespace qs
