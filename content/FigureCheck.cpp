/*
 * Works out how a level's tubes join, searches for a single stroke that draws them all, and
 * reports what is wrong with a figure. Tube ends are flattened into a list of node positions;
 * neighbour lists and junctions are both derived from distances in that list. Stroke replay and
 * search follow the lists stored in the level instead, through the shared StrokeRules, so they
 * depend on those lists being filled. checkFigure ties it together: it compares the stored lists
 * with the geometry, tests the drawing, then tries to find a stroke and replays the hint.
 */
#include "content/FigureCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "board/StrokeRules.h"

namespace qs {

namespace {

int tubeCount(const LevelData& level) { return static_cast<int>(level.tubes.size()); }

// Fixes the numbering used throughout: end 0 of tube t is node 2t and end 1 is node 2t + 1.
// Callers go back with i / 2 and i % 2, so node 5 is end 1 of tube 2.
std::vector<Vec3> nodePositions(const LevelData& level) {
    std::vector<Vec3> pos;
    pos.reserve(level.tubes.size() * 2);
    for (const TubeData& t : level.tubes) {
        pos.push_back(endPosition(t, 0));
        pos.push_back(endPosition(t, 1));
    }
    return pos;
}

// Union-find over the indices 0 to n - 1, each starting as a set of its own. Indices are not
// range-checked.
struct DisjointSets {
    std::vector<int> parent;
    explicit DisjointSets(int n) : parent(static_cast<std::size_t>(n)) { std::iota(parent.begin(), parent.end(), 0); }
    // Each step hangs i on its grandparent and moves there, which shortens the path as it is
    // walked. With the parents 3 to 2 to 1 to 0, find(3) hangs 3 on 1, goes to 1, then reaches the
    // root 0.
    int find(int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    }
    // The smaller index stays the root, so a set is known by its first member.
    void unite(int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
};

// Three significant digits for messages: 12.345 becomes 12.3, and trailing zeros are dropped.
std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", static_cast<double>(v));
    return buf;
}

std::string fmtPoint(Vec3 p) {
    std::string s = "(";
    s.append(fmt(p.x)).append(", ").append(fmt(p.y)).append(")");
    return s;
}

std::string tubeField(int t) { return "tubes[" + std::to_string(t) + "]"; }

std::string endName(int t, int end) { return tubeField(t) + " end " + std::to_string(end); }

// Field of the control point an end sits on.
std::string endField(const LevelData& level, int t, int end) {
    const TubeData& tube = level.tubes[static_cast<std::size_t>(t)];
    // Matches endPosition: both ends of a closed tube sit on point 0. The test for no points also
    // keeps size() - 1 from wrapping round.
    std::size_t index = (end == 0 || tube.closed || tube.points.empty()) ? 0 : tube.points.size() - 1;
    return tubeField(t) + ".points[" + std::to_string(index) + "]";
}

// Makes the same StrokeRules call as the board's junction rules, so a stroke is judged here by the
// list the game would read. A tube drawn forward is left by its end 1, one drawn backward by its
// end 0.
const std::vector<NeighbourData>& exitList(const TubeData& tube, bool forward) {
    return StrokeRules::exitsLeaving(tube.toStartFromZero, tube.toStartFromOne, forward);
}

std::string listTubes(const std::vector<int>& tubes) {
    std::string s;
    for (std::size_t i = 0; i < tubes.size(); ++i) s += (i ? ", " : "") + std::to_string(tubes[i]);
    return s;
}

// Depth-first search for a stroke over the stored lists. A branch is cut as soon as some undrawn
// tube can no longer be reached from the current exit, which is what keeps a figure that can be
// drawn from ever needing deep backtracking (the search then follows the never-burn-a-bridge
// rule by itself).
class StrokeSearch {
public:
    // Keeps a reference to the level, which must therefore outlive the search.
    StrokeSearch(const LevelData& level, long budget)
        : level_(level), n_(tubeCount(level)), drawn_(static_cast<std::size_t>(n_), false), budget_(budget) {}

    // Clears the path and the drawn marks but not the budget, so all the starts tried on one
    // search share a single allowance.
    bool from(StrokeStep first) {
        path_.assign(1, first);
        drawn_.assign(static_cast<std::size_t>(n_), false);
        drawn_[static_cast<std::size_t>(first.tube)] = true;
        return extend();
    }

    // True only once a step was refused. With a budget of 3, three partial paths are examined and
    // the fourth brings the count to -1; a budget spent exactly to 0 does not count as exhausted.
    bool exhausted() const { return budget_ < 0; }
    const std::vector<StrokeStep>& path() const { return path_; }

private:
    // Undrawn tubes the game lets the stroke enter after `step`, each with the direction of its
    // first entry in the exit list.
    std::vector<StrokeStep> moves(StrokeStep step, const std::vector<bool>& drawn) const {
        std::vector<StrokeStep> out;
        const auto& exits = exitList(level_.tubes[static_cast<std::size_t>(step.tube)], step.forward);
        // The second predicate says which tube numbers exist, because the lists are stored data
        // and the drawn marks are indexed by those numbers.
        for (auto m : StrokeRules::nextMoves(exits, [&](int t) { return drawn[static_cast<std::size_t>(t)]; },
                                             [n = n_](int t) { return t >= 0 && t < n; }))
            out.push_back({m.tube, m.forward});
        return out;
    }

    // Whether every undrawn tube is reachable from the exit of `at`, ignoring the draw-once rule.
    bool allReachable(StrokeStep at) const {
        // Two states per tube, since the direction decides which exit list comes next: tube 3
        // backward is key 6, forward key 7. Each state is queued at most once by the loop, which
        // is what ends it on a figure with cycles.
        std::vector<bool> seen(static_cast<std::size_t>(n_) * 2, false);
        // Starting from the drawn tubes means the final test can only fail on an undrawn one. As
        // the walk may pass a tube again, a false result rules the branch out, while a true result
        // does not promise a stroke.
        std::vector<bool> reached = drawn_;
        std::vector<StrokeStep> todo{at};
        while (!todo.empty()) {
            StrokeStep s = todo.back();
            todo.pop_back();
            for (StrokeStep m : moves(s, drawn_)) {
                std::size_t key = static_cast<std::size_t>(m.tube) * 2 + (m.forward ? 1 : 0);
                if (seen[key]) continue;
                seen[key] = true;
                reached[static_cast<std::size_t>(m.tube)] = true;
                todo.push_back(m);
            }
        }
        return std::all_of(reached.begin(), reached.end(), [](bool b) { return b; });
    }

    bool extend() {
        // Tested before the budget is charged, so a path that is already complete counts even when
        // nothing is left to spend.
        if (static_cast<int>(path_.size()) == n_) return true;
        if (--budget_ < 0) return false;
        if (!allReachable(path_.back())) return false;
        for (StrokeStep m : moves(path_.back(), drawn_)) {
            // Marks and path are changed together and undone together when the branch fails. On
            // success nothing is undone, because findStroke reads the finished path from here.
            drawn_[static_cast<std::size_t>(m.tube)] = true;
            path_.push_back(m);
            if (extend()) return true;
            path_.pop_back();
            drawn_[static_cast<std::size_t>(m.tube)] = false;
            // Leaves at once instead of trying sibling moves, so a spent budget unwinds the whole
            // recursion.
            if (budget_ < 0) return false;
        }
        return false;
    }

    const LevelData& level_;
    int n_;
    std::vector<bool> drawn_;
    std::vector<StrokeStep> path_;
    long budget_;
};

}  // namespace

Vec3 endPosition(const TubeData& tube, int end) {
    // A tube without points yields a default position; checkFigure turns away tubes with fewer
    // than two points before it uses any position.
    if (tube.points.empty()) return {};
    // A closed tube's percent 1 wraps round to its first point.
    if (end == 0 || tube.closed) return tube.points.front();
    return tube.points.back();
}

// Compares every end with every other, by node number, so each list is ordered by tube and then by
// end. The flag is true when the neighbour's end 0 is the one that meets. If node 0 lies near node
// 5, tube 0 gets {2, false} in toStartFromZero, and tube 2 gets {0, true} in toStartFromOne.
std::vector<TubeNeighbours> computeNeighbours(const LevelData& level) {
    const std::vector<Vec3> pos = nodePositions(level);
    std::vector<TubeNeighbours> out(level.tubes.size());
    for (std::size_t self = 0; self < pos.size(); ++self) {
        TubeNeighbours& lists = out[self / 2];
        std::vector<NeighbourData>& list = (self % 2 == 0) ? lists.toStartFromZero : lists.toStartFromOne;
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // The tube's other end still counts, so a closed tube t lists itself: {t, false} from
            // end 0 and {t, true} from end 1.
            if (i == self) continue;  // only the end's own node is left out
            if (distance(pos[self], pos[i]) < kJoinDistance)
                list.push_back({static_cast<int>(i / 2), i % 2 == 0});
        }
    }
    return out;
}

// Overwrites the stored lists with those the geometry gives. Moving or reordering points or tubes
// afterwards makes them stale, and this has to run again.
void assignNeighbours(LevelData& level) {
    std::vector<TubeNeighbours> lists = computeNeighbours(level);
    for (std::size_t t = 0; t < level.tubes.size(); ++t) {
        level.tubes[t].toStartFromZero = std::move(lists[t].toStartFromZero);
        level.tubes[t].toStartFromOne = std::move(lists[t].toStartFromOne);
    }
}

// Groups ends transitively: if A is within the join distance of B and B of C, all three form one
// junction even when A and C are further apart. computeNeighbours, by contrast, looks at each pair
// alone.
std::vector<Junction> findJunctions(const LevelData& level) {
    const std::vector<Vec3> pos = nodePositions(level);
    const int nodes = static_cast<int>(pos.size());
    DisjointSets sets(nodes);
    for (int i = 0; i < nodes; ++i) {
        for (int j = i + 1; j < nodes; ++j) {
            if (distance(pos[static_cast<std::size_t>(i)], pos[static_cast<std::size_t>(j)]) < kJoinDistance)
                sets.unite(i, j);
        }
    }
    std::vector<Junction> junctions;
    // Maps a set's root node to its junction, -1 meaning none yet. Nodes are visited in rising
    // order, so junctions are ordered by their first node and take its position.
    std::vector<int> indexOfRoot(static_cast<std::size_t>(nodes), -1);
    for (int i = 0; i < nodes; ++i) {
        int root = sets.find(i);
        // A reference, so the assignment below records the new junction in the table for the later
        // nodes of the same set.
        int& j = indexOfRoot[static_cast<std::size_t>(root)];
        if (j < 0) {
            j = static_cast<int>(junctions.size());
            junctions.push_back({pos[static_cast<std::size_t>(i)], {}});
        }
        junctions[static_cast<std::size_t>(j)].ends.push_back({i / 2, i % 2});
    }
    return junctions;
}

int oddJunctionCount(const std::vector<Junction>& junctions) {
    return static_cast<int>(std::count_if(junctions.begin(), junctions.end(),
                                          [](const Junction& j) { return j.degree() % 2 == 1; }));
}

namespace {

// Tube sets joined through junctions; each set known by its lowest tube.
DisjointSets tubeComponents(const LevelData& level) {
    DisjointSets tubes(tubeCount(level));
    for (const Junction& j : findJunctions(level)) {
        // A junction is created together with its first end, so front() exists; linking every end
        // to that one tube is enough to join them all.
        for (const TubeEnd& e : j.ends) tubes.unite(j.ends.front().tube, e.tube);
    }
    return tubes;
}

}  // namespace

// Relies on the lowest index being the root: tube 0's set has root 0, so any other root marks a
// tube that is apart. A level without tubes counts as connected.
bool isConnected(const LevelData& level) {
    DisjointSets tubes = tubeComponents(level);
    for (int t = 0; t < tubeCount(level); ++t) {
        if (tubes.find(t) != 0) return false;
    }
    return true;
}

// Returns the first breach found, or nullopt when each tube is drawn exactly once by allowed
// moves. The first step may be any existing tube in either direction, since nothing precedes it.
std::optional<StrokeProblem> replayStroke(const LevelData& level, const std::vector<StrokeStep>& stroke) {
    const int n = tubeCount(level);
    if (stroke.empty()) return StrokeProblem{0, "no steps"};
    std::vector<bool> drawn(static_cast<std::size_t>(n), false);
    for (std::size_t k = 0; k < stroke.size(); ++k) {
        const int step = static_cast<int>(k);
        const StrokeStep s = stroke[k];
        // Has to come before the drawn test, which uses the tube number as an index.
        if (s.tube < 0 || s.tube >= n) return StrokeProblem{step, "tube " + std::to_string(s.tube) + " does not exist"};
        if (drawn[static_cast<std::size_t>(s.tube)])
            return StrokeProblem{step, "tube " + std::to_string(s.tube) + " is already drawn"};
        if (k > 0) {
            const StrokeStep prev = stroke[k - 1];
            const std::vector<NeighbourData>& exits = exitList(level.tubes[static_cast<std::size_t>(prev.tube)], prev.forward);
            std::optional<bool> entry = StrokeRules::entryDirection(exits, s.tube);
            const std::string leaving = "tube " + std::to_string(prev.tube) + " is left by its end " + (prev.forward ? "1" : "0");
            if (!entry)
                return StrokeProblem{step, leaving + ", where tube " + std::to_string(s.tube) + " is not listed"};
            // The direction is dictated by the exit list, not chosen by the stroke. If tube 0 was
            // drawn forward and its toStartFromOne holds only {2, false}, tube 2 must be drawn
            // backward, and a forward step is refused.
            if (*entry != s.forward) {
                return StrokeProblem{step, leaving + ", which enters tube " + std::to_string(s.tube) + " at its end " +
                                               (*entry ? "0 (drawn forward)" : "1 (drawn backward)") +
                                               ", but the step draws it " + (s.forward ? "forward" : "backward")};
            }
        }
        drawn[static_cast<std::size_t>(s.tube)] = true;
    }
    std::vector<int> missing;
    for (int t = 0; t < n; ++t) {
        if (!drawn[static_cast<std::size_t>(t)]) missing.push_back(t);
    }
    // The step number here is one past the last step, which tells checkFigure that the fault
    // belongs to the stroke as a whole.
    if (!missing.empty())
        return StrokeProblem{static_cast<int>(stroke.size()), "never draws tube" + std::string(missing.size() > 1 ? "s " : " ") + listTubes(missing)};
    return std::nullopt;
}

// An empty result covers three cases alike: no tubes, no stroke under the stored lists, and a
// budget that ran out.
std::optional<std::vector<StrokeStep>> findStroke(const LevelData& level, long budget) {
    const int n = tubeCount(level);
    if (n == 0) return std::nullopt;
    // Starts that enter at a junction of odd degree come first: when there are two, a stroke
    // must begin at one of them.
    std::vector<bool> oddNode(static_cast<std::size_t>(n) * 2, false);
    for (const Junction& j : findJunctions(level)) {
        if (j.degree() % 2 == 0) continue;
        for (const TubeEnd& e : j.ends) oddNode[static_cast<std::size_t>(e.tube * 2 + e.end)] = true;
    }
    std::vector<StrokeStep> starts;
    // Pass 0 takes the odd starts and pass 1 the rest, so the degree only orders the 2n starts and
    // removes none. If only end 1 of tube 1 is at an odd junction, pass 0 adds tube 1 backward and
    // pass 1 adds it forward.
    for (int pass = 0; pass < 2; ++pass) {
        for (int t = 0; t < n; ++t) {
            for (bool forward : {true, false}) {
                // Drawn forward, a tube is entered at its end 0.
                bool odd = oddNode[static_cast<std::size_t>(t * 2 + (forward ? 0 : 1))];
                if (odd == (pass == 0)) starts.push_back({t, forward});
            }
        }
    }
    StrokeSearch search(level, budget);
    for (StrokeStep first : starts) {
        if (search.from(first)) return search.path();
        // The budget is not renewed between starts, so the remaining ones would have nothing to
        // spend.
        if (search.exhausted()) break;
    }
    return std::nullopt;
}

// The flag is inverted on purpose: in a hint step comingFromOne means drawn backward, whereas in a
// neighbour entry the same name means drawn forward. Copying it straight across would reverse
// every tube.
std::vector<HintStepData> hintFromStroke(const std::vector<StrokeStep>& stroke) {
    std::vector<HintStepData> hint;
    hint.reserve(stroke.size());
    for (StrokeStep s : stroke) hint.push_back({s.tube, !s.forward});
    return hint;
}

// Undoes hintFromStroke exactly, with the same inversion, so that a stored hint can be replayed as
// a stroke.
std::vector<StrokeStep> strokeFromHint(const std::vector<HintStepData>& hint) {
    std::vector<StrokeStep> stroke;
    stroke.reserve(hint.size());
    for (const HintStepData& h : hint) stroke.push_back({h.tube, !h.comingFromOne});
    return stroke;
}

std::vector<Vec3> sampleTube(const TubeData& tube, float step) {
    Spline spline(tube.points, tube.kind, tube.closed);
    const double length = spline.length();
    // Rounds up so that pieces are no longer than asked on average: length 1 with step 0.3 gives 4
    // pieces and 5 points, both ends included. The lower limit on step avoids dividing by zero,
    // and at least one piece keeps the division by count valid.
    const int count = std::max(1, static_cast<int>(std::ceil(length / std::max(step, 1e-3f))));
    std::vector<Vec3> out;
    out.reserve(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) out.push_back(spline.position(static_cast<double>(i) / count));
    return out;
}

std::string describeNeighbours(const std::vector<NeighbourData>& list) {
    std::string s = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        s += (i ? ", {" : "{") + std::to_string(list[i].tube) + (list[i].comingFromOne ? ", true}" : ", false}");
    }
    return s + "]";
}

// The comparison is sensitive to order as well as content, so the same neighbours listed in
// another sequence are reported. Order carries meaning, as the search enters a tube in the
// direction of its first entry.
std::vector<FigureProblem> compareNeighbours(const LevelData& level, const std::vector<TubeNeighbours>& expected,
                                             const std::string& source) {
    std::vector<FigureProblem> problems;
    auto same = [](const std::vector<NeighbourData>& a, const std::vector<NeighbourData>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const NeighbourData& x, const NeighbourData& y) {
            return x.tube == y.tube && x.comingFromOne == y.comingFromOne;
        });
    };
    for (std::size_t t = 0; t < level.tubes.size(); ++t) {
        const TubeData& tube = level.tubes[t];
        const TubeNeighbours none;
        // A tube beyond the end of the expected lists is compared with empty ones, so whatever it
        // stores is reported. The reference may point at none, which therefore has to live as long
        // as it does.
        const TubeNeighbours& want = t < expected.size() ? expected[t] : none;
        const std::string field = tubeField(static_cast<int>(t));
        if (!same(tube.toStartFromZero, want.toStartFromZero)) {
            problems.push_back({field + ".toStartFromZero", "stored " + describeNeighbours(tube.toStartFromZero) +
                                                                " but " + source + " gives " + describeNeighbours(want.toStartFromZero)});
        }
        if (!same(tube.toStartFromOne, want.toStartFromOne)) {
            problems.push_back({field + ".toStartFromOne", "stored " + describeNeighbours(tube.toStartFromOne) +
                                                               " but " + source + " gives " + describeNeighbours(want.toStartFromOne)});
        }
    }
    return problems;
}

// Gathers as many problems as it can in one run. Only a level without tubes or a tube with fewer
// than two points ends it early, because the later steps need a curve to measure.
std::vector<FigureProblem> checkFigure(const LevelData& level) {
    std::vector<FigureProblem> problems;
    const int n = tubeCount(level);
    if (n == 0) {
        problems.push_back({"tubes", "no tubes"});
        return problems;
    }
    for (int t = 0; t < n; ++t) {
        if (level.tubes[static_cast<std::size_t>(t)].points.size() < 2) {
            problems.push_back({tubeField(t) + ".points", "fewer than two points"});
            return problems;
        }
    }

    std::vector<FigureProblem> lists = compareNeighbours(level, computeNeighbours(level));
    problems.insert(problems.end(), lists.begin(), lists.end());

    // Joined ends must coincide exactly, and ends must not almost meet: either is a slip that
    // makes the figure look joined where it is not, or the other way round.
    const std::vector<Vec3> pos = nodePositions(level);
    for (std::size_t i = 0; i < pos.size(); ++i) {
        for (std::size_t j = i + 1; j < pos.size(); ++j) {
            float d = distance(pos[i], pos[j]);
            // Exactly coincident ends are fine, and so are ends at or beyond the near-miss
            // distance; what lies between is reported. Pairs include the two ends of one tube, so
            // an open tube that nearly closes is caught too.
            if (d == 0 || d >= kNearMissDistance) continue;
            const int ti = static_cast<int>(i / 2), ei = static_cast<int>(i % 2);
            const int tj = static_cast<int>(j / 2), ej = static_cast<int>(j % 2);
            std::string what = fmt(d) + " from " + endName(tj, ej) + ": ";
            what += d < kJoinDistance ? "joined ends must coincide exactly"
                                      : "close to it but not joined (a join needs under " + fmt(kJoinDistance) + ")";
            problems.push_back({endField(level, ti, ei), what});
        }
    }

    auto outside = [](Vec3 p, float r) {
        // The radius widens the point on every side, so the drawn edge of the tube has to fit and
        // not just its centre line. The view is symmetric in x but has separate limits in y.
        return std::fabs(p.x) + r > kViewHalfWidth || p.y - r < kViewBottom || p.y + r > kViewTop;
    };
    const std::string view = " outside the view (|x| <= " + fmt(kViewHalfWidth) + ", " + fmt(kViewBottom) +
                             " <= y <= " + fmt(kViewTop) + ")";
    for (int t = 0; t < n; ++t) {
        const TubeData& tube = level.tubes[static_cast<std::size_t>(t)];
        // The curve, not only its control points: a curved tube bulges past them.
        for (Vec3 p : sampleTube(tube)) {
            if (outside(p, tube.radius)) {
                problems.push_back({tubeField(t), "reaches " + fmtPoint(p) + " with its radius " + fmt(tube.radius) + "," + view});
                // One report per tube, for the first sample outside; the length test below still
                // runs.
                break;
            }
        }
        const double length = Spline(tube.points, tube.kind, tube.closed).length();
        if (length < kMinTubeLength) {
            problems.push_back({tubeField(t), fmt(static_cast<float>(length)) + " long, too short to see or touch (at least " +
                                                  fmt(kMinTubeLength) + ")"});
        }
    }
    for (std::size_t g = 0; g < level.guides.size(); ++g) {
        for (std::size_t k = 0; k < level.guides[g].size(); ++k) {
            if (outside(level.guides[g][k], 0)) {
                problems.push_back({"tutorial.guides[" + std::to_string(g) + "][" + std::to_string(k) + "]",
                                    fmtPoint(level.guides[g][k]) + " lies" + view});
            }
        }
    }

    // Cleared by the connection and degree tests, so the search runs only when they pass. Their
    // messages already explain the failure, and a figure that cannot be drawn could use up the
    // budget in backtracking.
    bool drawable = true;
    if (!isConnected(level)) {
        drawable = false;
        DisjointSets tubes = tubeComponents(level);
        std::vector<int> apart;
        for (int t = 0; t < n; ++t) {
            // The components are built again here because isConnected gives only a yes or no; the
            // message needs the tubes whose root is not 0.
            if (tubes.find(t) != 0) apart.push_back(t);
        }
        problems.push_back({"tubes", "not connected: tube" + std::string(apart.size() > 1 ? "s " : " ") + listTubes(apart) +
                                         " cannot be reached from tube 0"});
    }
    const std::vector<Junction> junctions = findJunctions(level);
    const int odd = oddJunctionCount(junctions);
    // Each tube has two ends, so the number of odd junctions is itself even and a failure means 4
    // or more. Three tubes meeting at one point give 4: the centre with degree 3 and three loose
    // ends with degree 1.
    if (odd != 0 && odd != 2) {
        drawable = false;
        std::string where;
        for (const Junction& j : junctions) {
            if (j.degree() % 2 == 1) where += (where.empty() ? "" : ", ") + fmtPoint(j.position);
        }
        problems.push_back({"tubes", std::to_string(odd) + " junctions of odd degree (at " + where +
                                         "); one stroke needs 0 or 2"});
    }
    // Still needed after the degree test, which looks at positions only: the search follows the
    // stored lists, and these may differ from the geometry.
    if (drawable && !findStroke(level)) {
        problems.push_back({"tubes", "no stroke draws the whole figure under the stored lists"});
    }

    if (level.hint.empty()) {
        problems.push_back({"hint", "no steps"});
    } else if (auto bad = replayStroke(level, strokeFromHint(level.hint))) {
        // For a hint of 5 steps, a problem at step 5 means tubes were left out and is filed under
        // hint, while one at step 2 is filed under hint[2].
        bool missing = bad->step >= static_cast<int>(level.hint.size());
        problems.push_back({missing ? std::string("hint") : "hint[" + std::to_string(bad->step) + "]", bad->what});
    }
    if (level.tutorial) {
        for (std::size_t k = 0; k < level.hint.size(); ++k) {
            if (level.hint[k].comingFromOne) {
                problems.push_back({"hint[" + std::to_string(k) + "]",
                                    "the tutorial reveals tubes forward only, but this step draws tube " +
                                        std::to_string(level.hint[k].tube) + " backward"});
            }
        }
        // Guide paths and hint steps must match in number, one path to each step.
        if (level.guides.size() != level.hint.size()) {
            problems.push_back({"tutorial.guides", std::to_string(level.guides.size()) + " guide paths for " +
                                                       std::to_string(level.hint.size()) + " hint steps"});
        }
    }
    return problems;
}

}  // namespace qs
