#pragma once
// Process-wide switches, and the two user switches kept in the preference store. The store-backed
// ones read and write the store on every access, with no cached copy.
#include <string>

#include "platform/device.h"
#include "platform/prefs.h"

namespace qs {

class GlobalConstant {
public:
    // Mode name sent with every level-progress event.
    static std::string QuillstrokeMode;
    static bool IsReveive;
    static int AdCount;
    static bool FirstTime;
    static bool GoMeta;
    // Chooses the remote-configuration service's log level when it starts.
    static bool& UseLogs;  // the remote-configuration service's own switch
    // The privacy-policy address, a build setting the composition root fills in: an http or
    // https address, or the name of a page shipped with the game ("privacy.html").
    static std::string PrivacyPolicyUrl;
    // Shows the privacy policy; returns a line for the log when it cannot, else empty.
    static std::string OpenPrivacyPolicy(Device& device);

    // Sound switch, key "isSoundon", default 1: 1 on, 0 off.
    static int IsSoundOn(const Prefs& prefs);
    static void SetIsSoundOn(Prefs& prefs, int value);
    // Vibration switch, key "isvibrationon", default 1: 1 on, 0 off.
    static int IsVibrationOn(const Prefs& prefs);
    static void SetIsVibrationOn(Prefs& prefs, int value);
};

}  // namespace qs
