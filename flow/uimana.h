#pragma once
// The restart button: loads the active scene again at once, so the same level starts anew.
#include "platform/objects.h"

namespace qs {

class uimana : public Behaviour {
public:
    void restart();
};

}  // namespace qs
