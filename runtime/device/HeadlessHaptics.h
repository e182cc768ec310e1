#pragma once
// Haptics for headless runs and tests: pulses are counted.
#include <functional>

#include "platform/haptics.h"

namespace qs {

class HeadlessHaptics : public Haptics {
public:
    void warningPulse() override {
        ++pulses_;
        if (onPulse_) onPulse_();
    }
    int pulses() const { return pulses_; }
    // Called with every pulse (the simulator prints it).
    void setListener(std::function<void()> fn) { onPulse_ = std::move(fn); }

private:
    int pulses_ = 0;
    std::function<void()> onPulse_;
};

}  // namespace qs
