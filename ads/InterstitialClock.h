#pragma once
// Seconds spent in level scenes since the last interstitial: the ad controllers zero it when an
// interstitial closes, the level controller counts it up (as LevelManager::Interstitial_TimeCount)
// and paces the next one by it. It lives here, below the level controller, so both can reach it.
namespace qs {

struct InterstitialClock {
    static inline float seconds = 0;
};

}  // namespace qs
