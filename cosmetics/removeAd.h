#pragma once
// A level gate over a locked skin button: opens once the player has reached `levelno`.
#include "platform/objects.h"

namespace qs {

class ButtonHandler;

class removeAd : public Behaviour {
public:
    int levelno = 0;              // one-based level that unlocks the skin
    ButtonHandler* btn = nullptr;  // the button it gates

    void onEnable() override;
};

}  // namespace qs
