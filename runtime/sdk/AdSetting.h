#pragma once
// One setting of the advert stand-ins, as the simulator's `ad-...` lines and the desktop's
// `--ad-...` options give it, so a script or a person can make adverts fail on purpose:
//   fill NETWORK FORMAT RATE        the share of loads that fill, 0 .. 1
//   latency NETWORK FORMAT SECONDS  from a load to its answer, 0 .. 3600
//   fail-loads NETWORK FORMAT N     the next N loads fail (0 clears), then the fill rate decides
//   fail-show NETWORK FORMAT [N]    the next N shows (default 1) fail as they start
//   network NAME...                 the network name in the mediation SDK's impression records
// NETWORK is "mediation" (formats interstitial, rewarded, appopen, banner) or "direct" (banner,
// mrec, collapsible, interstitial, rewarded); fill and latency also take the format "all".
#include <string>
#include <vector>

namespace qs {

class MediationAdsStandIn;
class DirectAdsStandIn;

struct AdSetting {
    std::string name;     // fill, latency, fail-loads, fail-show, network
    bool direct = false;  // the direct network's stand-in, else the mediation one
    std::string format;   // a format of that network, or "all"
    double value = 0;     // fill rate or seconds
    int count = 0;        // loads or shows
    std::string networkName;
};

// Reads a setting from its name and arguments; an empty text when it is well formed, else what
// is wrong with it.
std::string parseAdSetting(const std::string& name, const std::vector<std::string>& args, AdSetting& out);
// Whether `name` is one of the settings above.
bool isAdSetting(const std::string& name);
void applyAdSetting(const AdSetting& setting, MediationAdsStandIn& mediation, DirectAdsStandIn& direct);

}  // namespace qs
