#pragma once
// A fade overlay that hides itself one second after every activation.
#include "platform/objects.h"

namespace qs {

class fadein : public Behaviour {
public:
    static constexpr float kSeconds = 1.0f;
    void onEnable() override;
    void delay();
};

}  // namespace qs
