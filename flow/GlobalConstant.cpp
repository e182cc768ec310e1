/*
 * Keeps process-wide switches as statics that share one reset function, while the sound and
 * vibration switches go straight to the preference store. It also opens the privacy policy through
 * the device.
 */
#include "flow/GlobalConstant.h"

#include "flow/PrefKeys.h"
#include "platform/statics.h"
#include "services/firebasecall.h"

namespace qs {

std::string GlobalConstant::QuillstrokeMode;
bool GlobalConstant::IsReveive;
int GlobalConstant::AdCount;
bool GlobalConstant::FirstTime;
bool GlobalConstant::GoMeta;
// A reference, not a copy: writing either name changes both, and the reset here clears the
// service's switch too.
bool& GlobalConstant::UseLogs = firebasecall::UseLogs;
std::string GlobalConstant::PrivacyPolicyUrl;

namespace {
// One list of initial values, applied at static initialisation and at every process reset.
void initialValues() {
    GlobalConstant::QuillstrokeMode = "QuillstrokeMode";
    GlobalConstant::IsReveive = false;
    GlobalConstant::AdCount = 0;
    GlobalConstant::FirstTime = false;
    GlobalConstant::GoMeta = false;
    GlobalConstant::UseLogs = false;
    GlobalConstant::PrivacyPolicyUrl.clear();
}
// Has to stay below the definitions above: statics in one file are constructed in order, and the
// strings must exist before they are assigned.
const StaticReset resetStatics{initialValues};
}  // namespace

int GlobalConstant::IsSoundOn(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::IsSoundOn, PrefKeys::SwitchDefault);
}
void GlobalConstant::SetIsSoundOn(Prefs& prefs, int value) { prefs.setInt(PrefKeys::IsSoundOn, value); }

int GlobalConstant::IsVibrationOn(const Prefs& prefs) {
    return prefs.getInt(PrefKeys::IsVibrationOn, PrefKeys::SwitchDefault);
}
void GlobalConstant::SetIsVibrationOn(Prefs& prefs, int value) {
    prefs.setInt(PrefKeys::IsVibrationOn, value);
}

std::string GlobalConstant::OpenPrivacyPolicy(Device& device) {
    const std::string& url = PrivacyPolicyUrl;
    if (url.empty()) return "no privacy-policy address configured";
    // An address without "://" counts as a shipped page, so "privacy.html" goes to
    // openShippedPage.
    const bool page = url.find("://") == std::string::npos;
    if (page ? device.openShippedPage(url) : device.openUrl(url)) return {};
    return "privacy-policy address refused: " + url;
}

}  // namespace qs
