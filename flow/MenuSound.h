#pragma once
// Menu sound hook kept by the scenes; both operations do nothing (buttons play their own click).
#include "platform/objects.h"

namespace qs {

class MenuSound : public Behaviour {
public:
    void awake() override {}
    void MenuSoundPlay() {}
};

}  // namespace qs
