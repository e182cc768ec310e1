#pragma once
// The warning pulse on the desktop: a short rumble of the first haptic device that has one;
// without a motor the pulse is only counted.
#include <functional>
#include <string>

#include "platform/haptics.h"

struct _SDL_Haptic;

namespace qs {

class SdlHaptics : public Haptics {
public:
    using Logger = std::function<void(const std::string&)>;
    explicit SdlHaptics(Logger log = {});
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void warningPulse() override;
    int pulses() const { return pulses_; }

private:
    _SDL_Haptic* haptic_ = nullptr;
    int pulses_ = 0;
    Logger log_;
};

}  // namespace qs
