#pragma once
// A shape made of junction nodes, tubes and the paths between the nodes. The accessors are
// placeholders that hand out nothing yet.
#include <vector>

#include "board/alt/Path.h"
#include "platform/splines.h"

namespace qs {

class SplineShape {
public:
    std::vector<JunctionNode*> nodes;
    std::vector<Tube*> tubes;
    bool generated = false;
    std::vector<Path> paths;

    // Empty lists, whatever the shape holds.
    std::vector<Path> Paths() const { return {}; }
    std::vector<JunctionNode*> Nodes() const { return {}; }
    std::vector<Tube*> Tubes() const { return {}; }
};

}  // namespace qs
