#pragma once
// The one entry point for rewarded adverts: keeps the caller's reward callback and placement,
// hands the request to the mediation manager, and calls the callback when a network reports an
// earned reward.
#include <functional>
#include <string>

#include "platform/engine.h"

namespace qs {

class RewardedAdsController : public Behaviour {
public:
    using Callback = std::function<void(bool)>;

    // The facade; the first instance created takes it.
    static Weak<RewardedAdsController> Instance;

    // The callback of the most recent request; replaced by each request, never cleared.
    Callback RewardActionResult;

    void awake() override;

    void ShowRewardedAd(Callback callback, const std::string& _placement);
    bool isMaxRewardedAvailable() const;
    // An ad network reports an earned reward ("Max" or "Admob").
    void RewardedCompleteEvent(const std::string& sdkName);
};

}  // namespace qs
