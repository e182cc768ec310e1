#pragma once
// Hides its object 1.5 s after the object's first frame, once per object life: a later
// re-activation is not hidden again.
#include "platform/objects.h"

namespace qs {

class autooff : public Behaviour {
public:
    static constexpr float kSeconds = 1.5f;
    void start() override;
    void delay();
};

}  // namespace qs
