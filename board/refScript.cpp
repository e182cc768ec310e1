/*
 * Finds which tubes continue from each end of one tube by comparing node positions in the scene.
 * refAssign works in stages, each fed by the one before: the two end nodes, then the listed nodes
 * near each end, then one neighbour entry per node found. A missing end node is logged and leaves
 * that end's lists without additions, while a tube outside a figure stops the work before the
 * search.
 */
#include "board/refScript.h"

#include "board/LevelScript.h"
#include "platform/engine.h"

namespace qs {

namespace {

JunctionNode* nodeOnChild(SceneObject& tube, std::size_t index) {
    SceneObject* c = tube.child(index);
    return c ? c->get<JunctionNode>() : nullptr;
}

// Appends every listed node (other than `own`) closer than the junction distance to `own`.
void collectNear(Engine& engine, JunctionNode* own, const std::vector<SceneObject*>& nodes, const char* diagnostic,
                 std::vector<JunctionNode*>& out) {
    if (!own) return;
    Vec3 at = own->object().position();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SceneObject* n = nodes[i];
        // Only the end's own node is left out, by object identity, so the same tube's other end is
        // still found when it lies close enough.
        if (!n || n == &own->object()) continue;
        if (distance(at, n->position()) >= refScript::kJunctionDistance) continue;
        engine.log(std::string(diagnostic) + n->text());
        if (JunctionNode* j = n->get<JunctionNode>()) {
            out.push_back(j);
        } else {
            engine.log("refAssign: " + n->name() + " is listed as a junction node but has none");
        }
    }
}

// One neighbour entry per found node, from the node's first spline connection.
std::vector<nextTubeRef> neighboursOf(Engine& engine, const std::vector<JunctionNode*>& found) {
    // Sized up front so that entry i belongs to found[i]; a node without a connection keeps a
    // default entry with a null tube, which readers must test for.
    std::vector<nextTubeRef> out(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i]->connections.empty()) {
            engine.log("refAssign: junction node " + found[i]->object().name() + " has no spline connection");
            continue;
        }
        const SplineConnection& c = found[i]->connections.front();
        out[i].tube = c.spline;
        out[i].comingFromOne = c.pointIndex == 0;
    }
    return out;
}

}  // namespace

void refScript::refAssign() {
    Engine& e = engine();
    firstPoint = nodeOnChild(object(), 0);
    secondPoint = nodeOnChild(object(), 1);
    if (!firstPoint || !secondPoint)
        e.log("refAssign: " + object().name() + " lacks a junction node on child " + (firstPoint ? "1" : "0"));
    LevelScript* figure = object().getInParent<LevelScript>();
    if (!figure) {
        e.log("refAssign: " + object().name() + " is not part of a level figure");
        return;
    }
    Nodes = &figure->nodes;
    collectNear(e, firstPoint, *Nodes, "Sda", startingNodes);
    collectNear(e, secondPoint, *Nodes, "Sdad", EndingNodes);
    toStartFromZero = neighboursOf(e, startingNodes);
    toStartFromOne = neighboursOf(e, EndingNodes);
}

// Nodes, currentSpline and isCompleted keep their values.
void refScript::clearRef() {
    firstPoint = nullptr;
    secondPoint = nullptr;
    toStartFromZero = {};
    toStartFromOne = {};
    startingNodes.clear();
    EndingNodes.clear();
}

}  // namespace qs
