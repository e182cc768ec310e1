// Nearest-node selection on a press, the cluster around the chosen node, and the polyline
// nearest-point helper.
#include "board/alt/ControllerHandler.h"

#include <gtest/gtest.h>

#include "AltWorld.h"
#include "platform/objects.h"
#include "platform/physics.h"

namespace qs {
namespace {

// A handler with sphere-shaped nodes at the given world points, named n0, n1, ..., started.
ControllerHandler& makeHandler(AltWorld& w, const std::vector<Vec3>& nodes) {
    // A node's place in the list is also its index in nodeDataArray and the number in its name, so
    // the expected indexes below can be read straight off the points. The returned handler lives
    // in w's engine and must not be used after w is gone.
    auto& handler = w.engine.create("handler").add<ControllerHandler>();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SceneObject& n = w.engine.create(std::string("n").append(std::to_string(i)));
        n.setPosition(nodes[i]);
        handler.nodeDataArray.push_back(&n.add<Collider>());
    }
    w.backend.step();
    return handler;
}

TEST(ControllerHandler, PicksNearestNodeAndTheNodesCloseToIt) {
    struct Case {
        const char* what;
        std::vector<Vec3> nodes;
        Vec3 at;
        int closest;
        std::vector<int> nearby;
    };
    // The nearby list includes the chosen node itself. In the first case the press is 2.8, 0.2 and
    // 2.2 from the nodes, so n1 wins, and the others, 3 and 2 away from it, stay out of its
    // cluster.
    const Case cases[] = {
        {"nearest wins", {{-2, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0.8f, 0, 0}, 1, {1}},
        {"equal distance keeps the earlier node", {{-1, 0, 0}, {1, 0, 0}}, {0, 0, 0}, 0, {0}},
        // n1 is 0.3 from n0, n2 exactly 0.5 (not strictly closer), n3 0.4 away in y.
        {"cluster strictly inside the threshold, in array order",
         {{0, 0, 0}, {0.3f, 0, 0}, {-0.5f, 0, 0}, {0, 0.4f, 0}},
         {0.1f, 0, 0},
         0,
         {0, 1, 3}},
        // n2 is 0.45 from the chosen n1 but 0.85 from the press.
        {"cluster measured from the chosen node, not the press",
         {{0, 0, 0}, {1, 0, 0}, {1.45f, 0, 0}},
         {0.6f, 0, 0},
         1,
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AltWorld w;
        ControllerHandler& h = makeHandler(w, c.nodes);
        // Called directly, without a press, so the point is exact and does not pass through screen
        // pixels. The boundary cases, such as the node at exactly 0.5, depend on that.
        h.CalculateAllClosestPoints(c.at);
        EXPECT_EQ(h._closestIndex, c.closest);
        EXPECT_EQ(h.nearbyIndexes, c.nearby);
        EXPECT_FALSE(h._isLineComplete);
    }
}

TEST(ControllerHandler, PressSelectsDragKeepsReleaseForgets) {
    AltWorld w;
    ControllerHandler& h = makeHandler(w, {{0, 0, 0}, {1.5f, 0, 0}});
    w.press({1, 0.5f, 0});
    EXPECT_EQ(h._closestIndex, 1);
    // n1 is 0.5 away in both x and y, so sqrt(0.5) = 0.7071, while n0 is about 1.118 away. The
    // tolerance is wider here because the point went to pixels and back.
    EXPECT_NEAR(h._shortestDistance, 0.7071068f, 1e-3f);
    EXPECT_TRUE(h._isDragStart);
    EXPECT_EQ(w.logCount("Shortest Distance: 0.70"), 1);
    EXPECT_EQ(w.logCount(" index: 1 name: n1 (Collider)"), 1);

    // The finger now lies right on n0, yet n1 stays chosen: the selection is made once, on the
    // press, and a drag does not repeat it.
    w.moveTo({0, 0, 0});
    EXPECT_EQ(h._closestIndex, 1);
    EXPECT_EQ(h.nearbyIndexes, std::vector<int>{1});

    w.release();
    // Release puts back the values that mean nothing is chosen: index -1 and kNoDistance.
    EXPECT_EQ(h._closestIndex, -1);
    EXPECT_EQ(h._shortestDistance, ControllerHandler::kNoDistance);
    EXPECT_TRUE(h.nearbyIndexes.empty());
    EXPECT_FALSE(h._isDragStart);
    EXPECT_FALSE(h._isLineComplete);
}

TEST(ControllerHandler, NothingInReachSelectsNothing) {
    struct Case {
        const char* what;
        std::vector<Vec3> nodes;
        bool unsetEntry;
    };
    // A node at exactly 5000 is already out of reach, so the limit is strict. An empty array,
    // distant nodes and a lone null entry all end the same way: one message, no distance logged
    // and index -1.
    const Case cases[] = {
        {"no nodes", {}, false},
        {"only nodes 5000 or more away", {{0, 5000, 0}, {0, 0, 6000}}, false},
        {"an unset entry", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AltWorld w;
        ControllerHandler& h = makeHandler(w, c.nodes);
        if (c.unsetEntry) h.nodeDataArray.push_back(nullptr);
        w.press({0, 0, 0});
        EXPECT_EQ(h._closestIndex, -1);
        EXPECT_TRUE(h.nearbyIndexes.empty());
        EXPECT_EQ(w.logCount("ControllerHandler: no node within 5000 units"), 1);
        EXPECT_EQ(w.logCount("Shortest Distance"), 0);
    }
}

TEST(ControllerHandler, UnsetEntriesAreSkippedAndPressWithoutCameraIsIgnored) {
    {
        AltWorld w;
        ControllerHandler& h = makeHandler(w, {{0, 0, 0}, {0.2f, 0, 0}});
        // The null takes index 1 and pushes n1 to index 2. Skipped entries still count, so indexes
        // always refer to the array as it stands.
        h.nodeDataArray.insert(h.nodeDataArray.begin() + 1, nullptr);
        h.CalculateAllClosestPoints({0.3f, 0, 0});
        EXPECT_EQ(h._closestIndex, 2);
        // The chosen node comes first even when its index is higher; the rest of the cluster
        // follows.
        EXPECT_EQ(h.nearbyIndexes, (std::vector<int>{2, 0}));
    }
    {
        AltWorld w(false);
        ControllerHandler& h = makeHandler(w, {{0, 0, 0}});
        w.press({0, 0, 0});
        EXPECT_EQ(h._closestIndex, -1);
        // The drag flag is set even though no point could be worked out, so a started drag does
        // not imply a chosen node. Check _closestIndex for that.
        EXPECT_TRUE(h._isDragStart);
        EXPECT_EQ(w.logCount("ControllerHandler: no main camera"), 1);
    }
}

TEST(ControllerHandler, ClosestPointOnPolyline) {
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        Vec3 target;
        Vec3 expected;
    };
    // Fewer than two points make no segment and give the origin, which looks the same as a real
    // hit there. With (5, 3) the first segment's best point is (4, 0), about 3.16 away, and the
    // second's is (4, 3), 1 away, so the second wins.
    const Case cases[] = {
        {"no points", {}, {3, 4, 0}, {0, 0, 0}},
        {"one point", {{5, 5, 0}}, {3, 4, 0}, {0, 0, 0}},
        {"projects onto the segment", {{0, 0, 0}, {4, 0, 0}}, {1, 2, 0}, {1, 0, 0}},
        {"clamped before the start", {{0, 0, 0}, {4, 0, 0}}, {-3, 1, 0}, {0, 0, 0}},
        {"clamped past the end", {{0, 0, 0}, {4, 0, 0}}, {9, -1, 0}, {4, 0, 0}},
        {"nearest of several segments", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, {5, 3, 0}, {4, 3, 0}},
        {"degenerate segment gives its start", {{2, 2, 0}, {2, 2, 0}}, {0, 0, 0}, {2, 2, 0}},
        // (0, 0) lies 1 from both segments: the first keeps its point.
        {"a tie keeps the earlier segment", {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}, {0, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Despite the name, the points are joined by straight segments; no curve is evaluated. The
        // result can lie between the given points or on one of them, but never beyond the ends.
        Vec3 got = ControllerHandler::ClosestPointOnBSpline(c.points, c.target);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
    }
}

}  // namespace
}  // namespace qs
