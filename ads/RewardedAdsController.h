#pragma once
// The one entry point for rewarded adverts: keeps the caller's reward callback and placement,
// hands the request to the mediation manager, calls the callback when a network reports an
// earned reward, and says so when a network's rewarded advert closes before its reward.
#include <functional>
#include <string>

#include "platform/objects.h"

namespace qs {

class RewardedAdsController : public Behaviour {
public:
    using Callback = std::function<void(bool)>;

    // The facade; the first instance created takes it.
    static Weak<RewardedAdsController> Instance;

    // The callback of the most recent request; replaced by each request, never cleared.
    Callback RewardActionResult;
    // Told whenever a rewarded advert closes before it earned its reward (the player skipped
    // it), whichever network showed it and whatever it was for: a skip, a hint, a shop item. The
    // level screen sets it once, to say that the reward needs the whole advert.
    std::function<void()> RewardMissed;
    void rewardMissed();

    void awake() override;

    void ShowRewardedAd(Callback callback, const std::string& _placement);
    // The same request, for a callback that belongs to a behaviour: the stored callback holds the
    // behaviour weakly and does nothing once it is gone (its scene reloaded, its panel closed).
    template <class T, class F>
    void ShowRewardedAd(T& target, F callback, const std::string& _placement) {
        ShowRewardedAd(bind(target, std::move(callback)), _placement);
    }
    // A callback that runs `fn(target, earned)` while `target` lives, and nothing afterwards.
    template <class T, class F>
    static Callback bind(T& target, F fn) {
        Weak<T> handle = target.template weak<T>();
        return [handle, fn = std::move(fn)](bool earned) {
            if (T* t = handle.get()) fn(*t, earned);
        };
    }

    bool isMaxRewardedAvailable() const;
    // An ad network reports an earned reward ("Max" or "Admob"). Where the build has exceptions,
    // one escaping the callback or the analytics call is reported as the design event
    // "Exception_RMaxEvent<text>" and passed on to the caller.
    void RewardedCompleteEvent(const std::string& sdkName);

private:
    void complete(const std::string& sdkName);
    void reportError(const std::string& text);
};

// One showing of a network's rewarded advert, kept by each network: a showing that closes
// before the network reported its reward tells the facade (RewardMissed).
class RewardedShowing {
public:
    void began() {
        on_ = true;
        earned_ = false;
    }
    void rewarded() { earned_ = true; }
    // The advert left the screen; nothing more is said of this showing.
    void closed();
    // It never came on screen: no reward was on offer, so there is nothing to say.
    void failed() { on_ = false; }

private:
    bool on_ = false, earned_ = false;
};

}  // namespace qs
