#pragma once
// A sample rate a scene can set for its splines; nothing applies it yet.
#include "platform/objects.h"

namespace qs {

class UpdateSplineSampleRate : public Behaviour {
public:
    int sampleRate = 0;
};

}  // namespace qs
