#pragma once
// A level gate over a locked background button: opens once the player has reached `levelno`.
#include "platform/objects.h"

namespace qs {

class BGButtonHandler;

class BGremoveAD : public Behaviour {
public:
    int levelno = 0;
    BGButtonHandler* btn = nullptr;

    void onEnable() override;
};

}  // namespace qs
