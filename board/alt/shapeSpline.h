#pragma once
// The nodes and tubes of one drawn shape, as a scene holds them.
#include <vector>

#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

class shapeSpline : public Behaviour {
public:
    std::vector<JunctionNode*> nodes;
    std::vector<Tube*> tubes;
};

}  // namespace qs
