#pragma once
// The one entry point for rewarded adverts: keeps the caller's reward callback and placement,
// hands the request to the mediation manager, and calls the callback when a network reports an
// earned reward.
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
    // Told when the advert of the most recent request closes before it earned its reward (the
    // player skipped it); cleared by each request, so only a caller that asks hears of it.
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

}  // namespace qs
