// The tube graph's authoring step: which end nodes meet at a junction, the neighbour arrays it
// writes, and that the stored lists the builder copies from level data are the same ones.
#include "BoardFixture.h"
#include "platform/objects.h"

namespace qs::test {
namespace {

// Builds a level from bare tubes in an engine of its own. After construction the records hold the
// neighbour lists copied from the tube data; only assign() replaces them with lists worked out
// from the geometry, so a test picks which of the two it checks.
struct Graph {
    Engine engine;
    BuiltLevel built;
    explicit Graph(std::vector<TubeData> tubes) {
        LevelData d;
        d.file = "graph.json";
        d.tubes = std::move(tubes);
        built = buildLevel(engine, d);
    }
    // Rebuilds every record from the geometry.
    void assign() {
        // refAssign() appends to the lists, so each record is cleared first. Without clearRef() a
        // record that already had stored neighbours would list them twice.
        for (refScript* r : built.records) {
            r->clearRef();
            r->refAssign();
        }
    }
    // at() throws on an index outside the level, and a negative one becomes a huge size_t and
    // throws too.
    refScript& rec(int i) { return *built.records.at(static_cast<std::size_t>(i)); }
    Tube* tube(int i) { return built.tubes.at(static_cast<std::size_t>(i)); }
};

using Refs = std::vector<std::pair<int, bool>>;  // (tube index, comingFromOne)

// Turns tube pointers into indexes, so lists from two separately built graphs can be compared. An
// entry whose tube is null or not in this level comes out as -1.
Refs refsOf(Graph& g, const std::vector<nextTubeRef>& list) {
    Refs out;
    for (const nextTubeRef& e : list) {
        int idx = -1;
        for (std::size_t i = 0; i < g.built.tubes.size(); ++i)
            if (g.built.tubes[i] == e.tube) idx = static_cast<int>(i);
        out.push_back({idx, e.comingFromOne});
    }
    return out;
}

// Nodes as "tube index/node name".
std::vector<std::string> nodesOf(Graph& g, const std::vector<JunctionNode*>& list) {
    std::vector<std::string> out;
    // A node belongs to the tube object that is its parent. The node name alone would be
    // ambiguous, because the tubes reuse the same node names.
    for (JunctionNode* n : list) {
        SceneObject* owner = n->object().parent();
        int idx = -1;
        for (std::size_t i = 0; i < g.built.tubes.size(); ++i)
            if (&g.built.tubes[i]->object() == owner) idx = static_cast<int>(i);
        out.push_back(std::to_string(idx) + "/" + n->object().name());
    }
    return out;
}

TEST(TubeGraph, NeighboursAreOtherEndsCloserThanATenthOfAUnit) {
    struct Case {
        float gap;
        bool neighbours;
    };
    // Tube 0 ends at x = 0 and tube 1 starts at x = gap, so the gap is exactly the distance
    // between the two nodes. The limit is strict: 0.0999 joins them, 0.1 does not.
    for (Case c : {Case{0.0999f, true}, Case{0.1f, false}, Case{0.0f, true}, Case{0.5f, false}}) {
        Graph g({line({-2, 0, 0}, {0, 0, 0}), line({c.gap, 0, 0}, {2, 0, 0})});
        g.assign();
        // toStartFromOne holds what meets the tube's end, toStartFromZero what meets its start.
        // The flag describes the neighbour: true when it is met at its own start, false when met
        // at its end. So tube 0 lists {1, true} and tube 1 lists {0, false}.
        EXPECT_EQ(refsOf(g, g.rec(0).toStartFromOne), c.neighbours ? (Refs{{1, true}}) : Refs{}) << c.gap;
        EXPECT_EQ(refsOf(g, g.rec(1).toStartFromZero), c.neighbours ? (Refs{{0, false}}) : Refs{}) << c.gap;
        EXPECT_TRUE(g.rec(0).toStartFromZero.empty());  // dead ends
        EXPECT_TRUE(g.rec(1).toStartFromOne.empty());
    }
}

TEST(TubeGraph, ThreeTubesAtOneJunctionListTheOtherTwoInNodeOrder) {
    // 0 ends at the junction, 1 and 2 start there.
    Graph g({line({0, -2, 0}, {0, 0, 0}), line({0, 0, 0}, {-2, 2, 0}), line({0, 0, 0}, {2, 2, 0})});
    g.assign();
    // All three nodes lie at the origin. Each record leaves out its own node and keeps the others
    // in tube order, so tube 1 gets 0 and then 2.
    EXPECT_EQ(refsOf(g, g.rec(0).toStartFromOne), (Refs{{1, true}, {2, true}}));
    EXPECT_EQ(refsOf(g, g.rec(1).toStartFromZero), (Refs{{0, false}, {2, true}}));
    EXPECT_EQ(refsOf(g, g.rec(2).toStartFromZero), (Refs{{0, false}, {1, true}}));
    EXPECT_EQ(g.rec(0).EndingNodes.size(), 2u);
    // Child 0 of a tube's object is its start node and child 1 its end node; firstPoint and
    // secondPoint must follow that order.
    EXPECT_EQ(g.rec(0).firstPoint, g.tube(0)->object().child(0)->get<JunctionNode>());
    EXPECT_EQ(g.rec(0).secondPoint, g.tube(0)->object().child(1)->get<JunctionNode>());
    EXPECT_EQ(g.rec(0).Nodes, &g.built.level->nodes);
    EXPECT_TRUE(g.engine.log().contains("Sdadnode0 (SceneObject)"));
    EXPECT_TRUE(g.engine.log().contains("Sdanode1 (SceneObject)"));
}

// Both ends of a loop share one place. Only the node being examined is left out, not its whole
// tube, so the start finds the loop's end (false) and the end finds its start (true).
TEST(TubeGraph, ClosedLoopListsItselfThroughItsOtherEnd) {
    Graph g({loop({0, 0, 0}, 1.5f)});
    g.assign();
    EXPECT_EQ(refsOf(g, g.rec(0).toStartFromZero), (Refs{{0, false}}));
    EXPECT_EQ(refsOf(g, g.rec(0).toStartFromOne), (Refs{{0, true}}));
}

TEST(TubeGraph, SecondAssignWithoutClearDoublesAndClearKeepsTheRest) {
    Graph g({line({-2, 0, 0}, {0, 0, 0}), line({0, 0, 0}, {2, 0, 0})});
    g.assign();
    // Set to true so that the last check can tell a kept flag from one put back to false.
    g.rec(0).isCompleted = true;
    g.rec(0).refAssign();
    EXPECT_EQ(refsOf(g, g.rec(0).toStartFromOne), (Refs{{1, true}, {1, true}}));
    g.rec(0).clearRef();
    EXPECT_TRUE(g.rec(0).toStartFromOne.empty());
    EXPECT_TRUE(g.rec(0).EndingNodes.empty());
    EXPECT_EQ(g.rec(0).firstPoint, nullptr);
    EXPECT_EQ(g.rec(0).currentSpline, g.tube(0));
    EXPECT_EQ(g.rec(0).Nodes, &g.built.level->nodes);
    EXPECT_TRUE(g.rec(0).isCompleted);
}

TEST(TubeGraph, NodeWithoutConnectionIsReportedNotFollowed) {
    Graph g({line({-2, 0, 0}, {0, 0, 0}), line({0, 0, 0}, {2, 0, 0})});
    // The node still lies at the junction, so it is found by distance, but the entry's tube comes
    // from its connection. The entry therefore stays in the list with a null tube, which code
    // reading these lists has to expect.
    g.tube(1)->object().child(0)->get<JunctionNode>()->connections.clear();
    g.assign();
    ASSERT_EQ(g.rec(0).toStartFromOne.size(), 1u);
    EXPECT_EQ(g.rec(0).toStartFromOne[0].tube, nullptr);
    EXPECT_TRUE(g.engine.log().contains("has no spline connection"));
}

// The builder copies the stored lists; for every test figure they equal a fresh authoring run.
TEST(TubeGraph, StoredListsEqualFreshlyAssignedOnes) {
    for (const LevelData& d : {zigzag(), corner(), tailTriangle(), fork(), ring()}) {
        SCOPED_TRACE(d.title);
        // Both graphs come from the same data, and only the second is recomputed. If a figure's
        // geometry changes without its stored lists, or the other way round, this comparison
        // fails.
        Graph stored(d.tubes);
        Graph fresh(d.tubes);
        fresh.assign();
        for (int i = 0; i < static_cast<int>(d.tubes.size()); ++i) {
            EXPECT_EQ(refsOf(stored, stored.rec(i).toStartFromZero), refsOf(fresh, fresh.rec(i).toStartFromZero)) << i;
            EXPECT_EQ(refsOf(stored, stored.rec(i).toStartFromOne), refsOf(fresh, fresh.rec(i).toStartFromOne)) << i;
            EXPECT_EQ(nodesOf(stored, stored.rec(i).startingNodes), nodesOf(fresh, fresh.rec(i).startingNodes)) << i;
            EXPECT_EQ(nodesOf(stored, stored.rec(i).EndingNodes), nodesOf(fresh, fresh.rec(i).EndingNodes)) << i;
        }
    }
}

TEST(TubeGraph, StoredNeighbourNamingNoTubeIsLeftOutWithAMessage) {
    LevelData d = corner();
    // The figure already has one neighbour here, so the bad entry lands at position 1, the index
    // the message names. The good entry before it must survive.
    d.tubes[0].toStartFromOne.push_back({7, true});
    Engine e;
    BuiltLevel built = buildLevel(e, d);
    EXPECT_EQ(built.records[0]->toStartFromOne.size(), 1u);
    EXPECT_TRUE(e.log().contains("corner.json: tubes[0].toStartFromOne[1].tube: no tube 7; left out"));
}

}  // namespace
}  // namespace qs::test
