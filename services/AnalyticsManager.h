#pragma once
// The analytics hub: level-progress, screen, button and advert events to the remote-configuration
// service (while its gate is open), the game-analytics service and the app-metrics service, and
// ad revenue to the attribution and app-metrics services.
#include <string>

#include "platform/objects.h"
#include "services/AppmetricaAnalytics.h"

namespace qs {

class AnalyticsManager : public Behaviour {
public:
    enum class eventType : int {
        LevelStart = 1,
        LevelComplete = 2,
        LevelFail = 3,
        LevelRestart = 4,
        LevelTie = 5,
        LevelCenter = 6,
        FinishLine = 7,
    };

    static Weak<AnalyticsManager> instance;
    // The placement names of the mediation manager's last interstitial and rewarded requests.
    // They belong to that manager; the composition root points these at its statics. Unset,
    // they read as empty.
    static const std::string* interPlacementName;
    static const std::string* rewardedPlacementName;

    // Event word of the most recent progression event: the name prefix while the remote and
    // game-analytics copies go out, the app-metrics word afterwards.
    std::string _eventType;

    void awake() override;

    void ProgressionEvent(eventType eventId, const std::string& modeName, int _levelNumber);
    void FB_ProgressionEvent(const std::string& msg, int LevelNumber);
    void GA_ProgressionEvent(eventType Id, const std::string& msg, int LevelNumber);

    void CustomScreenEvent(const std::string& placement);
    void FB_CustomScreenEvent(const std::string& placement);
    void GA_CustomScreenEvent(const std::string& placement);
    void CustomBtnEvent(const std::string& placement);
    void FB_CustomBtnEvent(const std::string& placement);
    void GA_CustomBtnEvent(const std::string& placement);
    void CustomOtherEvent(const std::string& placement);
    void FB_CustomOtherEvent(const std::string& placement);
    void GA_CustomOtherEvent(const std::string& placement);
    void FB_InterstitialEvent(const std::string& placement);
    void GA_InterstitialEvent(const std::string& placement);

    // App-metrics first, then the remote service, then the game-analytics design event.
    void SendAdEvent(const std::string& sdkName, const std::string& AdType, const std::string& Adaction,
                     const std::string& placement);
    // Game-analytics first, then the remote service. Dropped when no hub is running.
    static void SentDesignEvent(const std::string& eventname, const std::string& placement);
    static void SentDesignEvent(const std::string& name, int levelNum);
    void ExtraEvent();

    // Revenue of a paid mediation impression; `adUnitId` is unused, the record names the unit.
    void AdjustRevReport_Max(const std::string& adUnitId, const MaxImpressionData& impressionData);
    // Revenue of a direct-network advert, in US dollars (see adRevenueFromMicros).
    void AdjustRevReport_Admob(double _rev, AppmetricaAnalytics::AdFormat ad_formate, const std::string& ad_unitId);

private:
    void remote(const std::string& name);
    void design(const std::string& name);
};

}  // namespace qs
