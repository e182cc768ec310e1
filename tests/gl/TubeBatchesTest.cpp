// The renderer's plan of which tubes it draws together: a change of anything a batch's mesh is
// built from marks that batch for building and regroups the tubes as a plan made from scratch
// would; a change of anything else leaves every batch as it was built.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "backends/gl/DrawList.h"
#include "backends/gl/TubeBatches.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {
namespace {

const Material kLine{"line", {0.2f, 0.4f, 0.9f, 1}, 0.4f};
const Material kFaint{"faint", {1, 1, 1, 0.3f}, 0};

TubeBatches::Look lookOf(const Material& m) { return {m.color.r, m.color.g, m.color.b, m.color.a, m.shine}; }

struct Scene {
    Engine engine;
    SceneObject& figure = engine.create("figure");
    Tube& a = tube("a", kLine, 0);
    Tube& b = tube("b", kLine, 1);
    Tube& under = tube("under", kFaint, 0);
    Tube& drawn = tube("drawn", kLine, 2);
    Tube& undrawn = tube("undrawn", kLine, 3);
    Text& text = engine.create("canvas").add<Canvas>().object().add<Text>();
    SceneObject& pencil = engine.create("pencil");

    DrawList list;
    std::uint64_t listScene = 0;
    TubeBatches plan;

    Scene() {
        drawn.setClipRange(0, 0.5);
        undrawn.setClipRange(0, 0);
        pencil.add<SpriteRenderer>().sprite = "pencil";
        refresh();
        built();
    }
    Tube& tube(const std::string& name, const Material& look, int row) {
        SceneObject& o = engine.create(name, &figure);
        o.setPosition({0, static_cast<float>(row), 0});
        Tube& t = o.add<Tube>();
        t.spline.setPoints({{0, 0, 0}, {1, 0.5f, 0}, {2, 0, 0}});
        o.add<MeshRenderer>().setMaterial(look);
        return t;
    }
    // As the shell and the renderer do each drawn frame: the list gathered again when the
    // scene's shape changed, then the plan brought up to date.
    bool refresh() {
        if (engine.sceneVersion() != listScene) {
            listScene = engine.sceneVersion();
            list = gatherDrawList(engine);
        }
        return plan.refresh(engine, list.tubes);
    }
    // The renderer built every stale batch.
    void built() {
        for (auto& [look, batch] : plan.batches()) batch.stale = false;
    }
    std::set<TubeBatches::Look> stale() const {
        std::set<TubeBatches::Look> out;
        for (const auto& [look, batch] : plan.batches())
            if (batch.stale) out.insert(look);
        return out;
    }
};

// " name@order", appended piece by piece (GCC's restrict warning misfires on chains of +).
void name(std::string& s, const TubeBatches::Member& m) {
    s.append(" ").append(m.tube->object().name()).append("@").append(std::to_string(m.order));
}

// Member lists by look, and the single tubes, as names.
std::string describe(const TubeBatches& plan) {
    std::string s;
    for (const auto& [look, batch] : plan.batches()) {
        s.append("[").append(std::to_string(std::get<3>(look))).append(":");
        for (const TubeBatches::Member& m : batch.members) name(s, m);
        s.append("]");
    }
    s.append(" single:");
    for (const TubeBatches::Member& m : plan.singles()) name(s, m);
    return s;
}

TEST(TubeBatches, ChangesNoBatchIsBuiltFromLeaveEveryBatchBuilt) {
    struct Change {
        const char* what;
        std::function<void(Scene&)> apply;
        bool looksAgain;  // the plan is looked at again (and found the same)
    };
    const Change changes[] = {
        {"nothing", [](Scene&) {}, false},
        {"a text", [](Scene& s) { s.text.text = "3"; }, false},
        {"the pencil moved", [](Scene& s) { s.pencil.setPosition({1, 2, 0}); }, false},
        {"the drawn tube's clip end", [](Scene& s) { s.drawn.setClipTo(0.7); }, false},
        {"an undrawn tube's start", [](Scene& s) { s.undrawn.setClipRange(0.4, 0.4); }, false},
        {"a tube given the radius it has", [](Scene& s) { s.a.radius = s.a.radius.get(); }, false},
        {"a copy of a tube's spline edited", [](Scene& s) {
             Spline copy = s.a.spline;
             copy.setPoint(1, {1, 2, 0});
         }, false},
        {"the drawn tube's look", [](Scene& s) { s.drawn.object().get<MeshRenderer>()->material.edit()->shine = 0.9f; }, true},
        {"an object made", [](Scene& s) { s.engine.create("effect"); }, true},
    };
    for (const Change& c : changes) {
        Scene s;
        const std::string before = describe(s.plan);
        c.apply(s);
        EXPECT_EQ(s.refresh(), c.looksAgain) << c.what;
        EXPECT_TRUE(s.stale().empty()) << c.what;
        EXPECT_EQ(describe(s.plan), before) << c.what;
    }
}

TEST(TubeBatches, EachChangeOfABatchedTubeBuildsItsBatchAgain) {
    const auto line = lookOf(kLine), faint = lookOf(kFaint), red = lookOf({"red", {1, 0, 0, 1}, 0.4f});
    struct Change {
        const char* what;
        std::function<void(Scene&)> apply;
        std::set<TubeBatches::Look> stale;
    };
    // A tube leaving the list moves every later one a place (and a depth step) nearer.
    const Change changes[] = {
        {"colour", [](Scene& s) { s.a.object().get<MeshRenderer>()->material.edit()->color = {1, 0, 0, 1}; }, {line, red}},
        {"material", [](Scene& s) { s.under.object().get<MeshRenderer>()->setMaterial(kLine); }, {line}},
        {"radius", [](Scene& s) { s.b.radius = 0.3f; }, {line}},
        {"sides", [](Scene& s) { s.under.sides = 8; }, {faint}},
        {"position", [](Scene& s) { s.b.object().setPosition({0, 5, 0}); }, {line}},
        {"parent's position", [](Scene& s) { s.figure.setPosition({1, 0, 0}); }, {line, faint}},
        {"a point", [](Scene& s) { s.a.spline.setPoint(1, {1, 1, 0}); }, {line}},
        {"a new spline", [](Scene& s) { s.under.spline = Spline({{0, 0, 0}, {3, 0, 0}}); }, {faint}},
        {"tube disabled", [](Scene& s) { s.a.setEnabled(false); }, {line, faint}},
        {"look disabled", [](Scene& s) { s.under.object().get<MeshRenderer>()->setEnabled(false); }, {}},
        {"object deactivated", [](Scene& s) { s.b.object().setActive(false); }, {line, faint}},
        {"tube destroyed", [](Scene& s) { s.engine.destroy(s.b); }, {line, faint}},
        {"tube made", [](Scene& s) { s.tube("c", kFaint, 4); }, {faint}},
        {"tube destroyed and another made", [](Scene& s) {
             s.engine.destroy(s.under.object());
             s.tube("again", kFaint, 0);
         }, {faint}},
        {"whole to part", [](Scene& s) { s.a.setClipTo(0.99); }, {line}},
        {"part to whole", [](Scene& s) { s.drawn.setClipTo(1); }, {line}},
        {"nothing to part", [](Scene& s) { s.undrawn.setClipTo(0.1); }, {}},
    };
    for (const Change& c : changes) {
        Scene s;
        const std::string before = describe(s.plan);
        c.apply(s);
        EXPECT_TRUE(s.refresh()) << c.what;
        EXPECT_EQ(s.stale(), c.stale) << c.what;
        // The plan kept between frames groups the tubes as one made from scratch.
        TubeBatches fresh;
        fresh.refresh(s.engine, s.list.tubes);
        EXPECT_EQ(describe(s.plan), describe(fresh)) << c.what;
        if (c.stale.empty()) {
            EXPECT_NE(describe(s.plan), before) << c.what;
        }
        s.built();
        EXPECT_FALSE(s.refresh()) << c.what;
    }
}

}  // namespace
}  // namespace qs
