#pragma once

namespace qs {

class Haptics {
public:
    virtual ~Haptics() = default;
    // One short pulse of the warning kind; a device without a motor ignores it.
    virtual void warningPulse() = 0;
};

}  // namespace qs
