#pragma once
// The tube graph: one record per tube, listing which tubes continue from each of its two ends.
#include <vector>

#include "platform/objects.h"
#include "platform/splines.h"

namespace qs {

// One neighbour of a tube end. Copied by value into the neighbour arrays.
struct nextTubeRef {
    // The neighbour's own start (control point 0) lies at the shared junction, so entering it
    // there draws it forward; false: its other end lies there and it is drawn backward.
    bool comingFromOne = false;
    Tube* tube = nullptr;
};

class refScript : public Behaviour {
public:
    Tube* currentSpline = nullptr;      // the tube this record describes
    JunctionNode* firstPoint = nullptr;   // end 0: the node on child 0
    JunctionNode* secondPoint = nullptr;  // end 1: the node on child 1
    bool isCompleted = false;           // drawn in the current stroke
    std::vector<nextTubeRef> toStartFromZero;  // tubes meeting this one at end 0
    std::vector<nextTubeRef> toStartFromOne;   // tubes meeting this one at end 1
    // The figure's list of junction-node objects: the figure's own list, shared, not a copy.
    std::vector<SceneObject*>* Nodes = nullptr;
    std::vector<JunctionNode*> startingNodes;  // other tubes' nodes found at end 0
    std::vector<JunctionNode*> EndingNodes;    // other tubes' nodes found at end 1

    // Authoring: builds the end nodes, node lists and neighbour arrays from the scene. It
    // appends to the node lists without emptying them; run clearRef() first to rebuild.
    void refAssign();
    // Authoring: forgets the end nodes, node lists and neighbour arrays.
    void clearRef();

    // Nodes of other tubes closer than this to an end are at the same junction.
    static constexpr float kJunctionDistance = 0.1f;
};

}  // namespace qs
