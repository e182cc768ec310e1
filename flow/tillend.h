#pragma once
// Keeps its object alive across scene loads. Only a root object can outlive its scene, and one
// copy is enough: a second copy of the same object (the splash scene loaded again) removes itself.
#include "platform/objects.h"

namespace qs {

class tillend : public Behaviour {
public:
    void start() override;
};

}  // namespace qs
