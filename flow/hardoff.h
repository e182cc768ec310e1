#pragma once
// Hides its object 3 s after the object's first frame, once per object life: a later
// re-activation is not hidden again.
#include "platform/objects.h"

namespace qs {

class hardoff : public Behaviour {
public:
    static constexpr float kSeconds = 3.0f;
    void start() override;
    void delay();
};

}  // namespace qs
