#include "content/LevelBuilder.h"

#include "board/DrawTubeOnDemand.h"
#include "board/LevelScript.h"
#include "board/PencilFollower.h"
#include "board/cloesethit.h"
#include "board/movement.h"
#include "board/refScript.h"
#include "board/selectNearestJoint.h"
#include "flow/hint.h"
#include "flow/hintfortutorial.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/splines.h"

namespace qs {

namespace {

// How far the hint players' tubes sit in front of the figure's (towards the camera).
constexpr float kHintLift = 0.05f;

Vec3 endPoint(const TubeData& t, bool last) {
    if (t.points.empty()) return {};
    return (last && !t.closed) ? t.points.back() : t.points.front();
}

// The stored neighbours of one end, as records pointing at the built tubes, and the nodes at
// which those neighbours meet this end (the node lists the authoring step would have found).
void linkEnd(Engine& engine, const LevelData& data, std::size_t self, const char* listName,
             const std::vector<NeighbourData>& stored, const std::vector<Tube*>& tubes,
             const std::vector<std::pair<JunctionNode*, JunctionNode*>>& ends, std::vector<nextTubeRef>& out,
             std::vector<JunctionNode*>& nodes) {
    for (std::size_t k = 0; k < stored.size(); ++k) {
        int n = stored[k].tube;
        if (n < 0 || static_cast<std::size_t>(n) >= tubes.size()) {
            engine.log(data.file + ": tubes[" + std::to_string(self) + "]." + listName + "[" + std::to_string(k) +
                       "].tube: no tube " + std::to_string(n) + "; left out");
            continue;
        }
        auto i = static_cast<std::size_t>(n);
        out.push_back({stored[k].comingFromOne, tubes[i]});
        nodes.push_back(stored[k].comingFromOne ? ends[i].first : ends[i].second);
    }
}

// The hint player's own copy of a step's tube: drawn in front of the figure, no collider, so it
// can be coloured and shown without touching the figure's tubes.
Tube* hintTube(Engine& engine, const LevelData& data, const BuiltLevel& built, std::size_t k, SceneObject& parent,
               const Material& material) {
    int n = data.hint[k].tube;
    if (n < 0 || static_cast<std::size_t>(n) >= built.tubes.size()) {
        engine.log(data.file + ": hint[" + std::to_string(k) + "].tube: no tube " + std::to_string(n) + "; left out");
        return nullptr;
    }
    const Tube& figure = *built.tubes[static_cast<std::size_t>(n)];
    SceneObject& o = engine.create("hint" + std::to_string(k), &parent);
    Tube& tube = o.add<Tube>();
    tube.spline = figure.spline;
    tube.radius = figure.radius;
    tube.setClipRange(0, 0);
    o.add<MeshRenderer>().setMaterial(material);
    return &tube;
}

// The inactive "hints" object with the level's hint player and its tubes.
SceneObject& buildHints(Engine& engine, const LevelData& data, BuiltLevel& built, SceneObject& root,
                        const LevelBuildOptions& options) {
    SceneObject& hints = engine.create("hints", &root);
    hints.setLocalPosition({0, 0, -kHintLift});
    hint& player = hints.add<hint>();
    for (std::size_t k = 0; k < data.hint.size(); ++k)
        if (Tube* t = hintTube(engine, data, built, k, hints, options.line)) {
            player.splines.push_back({data.hint[k].comingFromOne, t});
            built.hintTubes.push_back(t);
        }
    hints.setActive(false);
    built.hintPlayer = &player;
    return hints;
}

// The tutorial's "Hand": its hint player, which plays from the start until the first press hides
// the object, the player's tubes, one hidden guide path per step and the hand picture that
// travels along them.
SceneObject& buildTutorialHand(Engine& engine, const LevelData& data, BuiltLevel& built, SceneObject& root,
                               const LevelBuildOptions& options) {
    SceneObject& group = engine.create("Hand", &root);
    group.setLocalPosition({0, 0, -kHintLift});
    hintfortutorial& player = group.add<hintfortutorial>();
    for (std::size_t k = 0; k < data.hint.size(); ++k) {
        Tube* t = hintTube(engine, data, built, k, group, options.line);
        if (!t) continue;
        Tube* guide = nullptr;
        if (k < data.guides.size()) {
            SceneObject& g = engine.create("guide" + std::to_string(k), &group);
            guide = &g.add<Tube>();
            guide->spline = Spline(data.guides[k], SplineKind::Linear);
            guide->setClipRange(0, 0);
            guide->setEnabled(false);  // a path for the hand, never drawn
        }
        player.splines.push_back({data.hint[k].comingFromOne, t});
        player.splene.push_back(guide);
    }
    SceneObject& hand = engine.create("hand", &group);
    auto& sprite = hand.add<SpriteRenderer>();
    sprite.sprite = "hand";
    sprite.size = {1, 1};
    sprite.order = 11;
    if (!data.guides.empty() && !data.guides.front().empty())
        hand.setLocalPosition(data.guides.front().front());
    else if (!data.tubes.empty())
        hand.setLocalPosition(endPoint(data.tubes.front(), false));
    SplineFollower& follower = hand.add<SplineFollower>();
    follower.wrap = SplineFollower::Wrap::Stop;
    player.hand = &follower;
    built.tutorialHint = &player;
    return group;
}

}  // namespace

SceneObject& buildPencil(Engine& engine, const std::string& name, SceneObject* parent) {
    Engine::BuildScope scope(engine);
    SceneObject& pencil = engine.create(name, parent);
    auto& sprite = pencil.add<SpriteRenderer>();
    sprite.sprite = "pencil";
    sprite.size = {0.6f, 0.6f};
    sprite.order = 10;
    pencil.add<PencilFollower>();
    pencil.setActive(false);
    return pencil;
}

BuiltLevel buildLevel(Engine& engine, const LevelData& data, const LevelBuildOptions& options) {
    Engine::BuildScope scope(engine);
    BuiltLevel built;
    if (data.tubes.empty()) engine.log(data.file + ": the figure has no tubes");

    SceneObject& root = engine.create(options.name, options.parent);
    built.root = &root;
    LevelScript& level = root.add<LevelScript>();
    built.level = &level;

    // Tubes first, so their colliders come first in query order, in the data's order.
    std::vector<std::pair<JunctionNode*, JunctionNode*>> ends;
    std::vector<MeshRenderer*> renderers;
    for (std::size_t i = 0; i < data.tubes.size(); ++i) {
        const TubeData& d = data.tubes[i];
        SceneObject& obj = engine.create("tube" + std::to_string(i), &root);
        obj.setTag(kTubeTag);
        Tube& tube = obj.add<Tube>();
        tube.spline = Spline(d.points, d.kind, d.closed);
        tube.radius = d.radius;
        tube.setClipRange(0, 0);  // nothing drawn yet
        MeshRenderer& renderer = obj.add<MeshRenderer>();
        renderer.setMaterial(options.line);
        Collider& collider = obj.add<Collider>();
        collider.tube = &tube;
        obj.add<refScript>();

        int last = d.points.empty() ? 0 : static_cast<int>(d.points.size()) - 1;
        SceneObject& n0 = engine.create("node0", &obj);
        n0.setLocalPosition(endPoint(d, false));
        JunctionNode& j0 = n0.add<JunctionNode>();
        j0.addConnection(&tube, 0);
        SceneObject& n1 = engine.create("node1", &obj);
        n1.setLocalPosition(endPoint(d, true));
        JunctionNode& j1 = n1.add<JunctionNode>();
        j1.addConnection(&tube, last);
        ends.push_back({&j0, &j1});
        level.nodes.push_back(&n0);
        level.nodes.push_back(&n1);

        if (options.outline) {
            SceneObject& o = engine.create("outline", &obj);
            Tube& under = o.add<Tube>();
            under.spline = tube.spline;
            under.radius = d.radius * 0.8f;
            o.add<MeshRenderer>().setMaterial(options.outlineMaterial);
        }
        built.tubes.push_back(&tube);
        renderers.push_back(&renderer);
    }

    for (std::size_t i = 0; i < built.tubes.size(); ++i) {
        Tube* tube = built.tubes[i];
        refScript& rec = *tube->object().get<refScript>();
        rec.currentSpline = tube;
        rec.firstPoint = ends[i].first;
        rec.secondPoint = ends[i].second;
        rec.Nodes = &level.nodes;
        linkEnd(engine, data, i, "toStartFromZero", data.tubes[i].toStartFromZero, built.tubes, ends,
                rec.toStartFromZero, rec.startingNodes);
        linkEnd(engine, data, i, "toStartFromOne", data.tubes[i].toStartFromOne, built.tubes, ends,
                rec.toStartFromOne, rec.EndingNodes);
        built.records.push_back(&rec);
    }
    level.scripts = built.records;
    level.toDraw = built.tubes;

    // The drag marker follows the finger; the projector measures it against the current tube.
    // Their order here is their update order: marker, projector, stroke, probe, drawing.
    SceneObject& marker = engine.create("marker", &root);
    movement& drag = marker.add<movement>();
    drag.objectToMove = &marker;
    SceneObject& projObj = engine.create("projector", &root);
    SplineProjector& projector = projObj.add<SplineProjector>();
    projector.target = &marker;

    SceneObject& controller = engine.create("controller", &root);
    selectNearestJoint& stroke = controller.add<selectNearestJoint>();
    cloesethit& probe = controller.add<cloesethit>();
    probe.radius = options.probeRadius;
    SceneObject& drawerObj = engine.create("drawer", &root);
    DrawTubeOnDemand& drawer = drawerObj.add<DrawTubeOnDemand>();

    stroke.proj = &projector;
    stroke._tube = &drawer;
    stroke.drawScript = &drawer;
    stroke.splines = renderers;
    stroke.splinestoDraw = built.tubes;
    stroke.splinescheck = built.tubes;
    stroke.red = options.red;
    stroke.green = options.green;
    probe.nearestPoint = &stroke;
    drawer.nearTube = &stroke;
    drawer.splinescheck = built.tubes;
    drawer.projector = &projector;
    // A tap on empty space before anything is drawn is no failed stroke.
    drawer.tapingCheck = true;

    built.hints = &buildHints(engine, data, built, root, options);
    level.hints = built.hints;
    level.controller = &controller;
    if (data.tutorial) level.Hand = &buildTutorialHand(engine, data, built, root, options);

    built.stroke = &stroke;
    built.probe = &probe;
    built.drawer = &drawer;
    built.projector = &projector;
    built.drag = &drag;
    built.marker = &marker;
    return built;
}

}  // namespace qs
