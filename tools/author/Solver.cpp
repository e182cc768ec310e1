#include "tools/author/Solver.h"

#include <algorithm>
#include <array>
#include <functional>

#include "board/StrokeRules.h"
#include "tools/author/StateTable.h"
#include "tools/author/TrailCount.h"

namespace qs::author {

namespace {

// The tubes drawn so far, for a figure of any size. The first 128 tubes live inline, so the
// search allocates nothing for them.
class Drawn {
public:
    explicit Drawn(int tubes = 0) : words_((tubes + 63) / 64) {
        if (words_ > kInline) rest_.assign(static_cast<std::size_t>(words_ - kInline), 0);
    }
    bool has(int t) const { return (word(t >> 6) >> (t & 63)) & 1u; }
    Drawn with(int t) const {
        Drawn d = *this;
        d.wordRef(t >> 6) |= std::uint64_t{1} << (t & 63);
        return d;
    }
    int words() const { return words_; }
    std::uint64_t word(int i) const { return i < kInline ? inline_[static_cast<std::size_t>(i)] : rest_[static_cast<std::size_t>(i - kInline)]; }
    friend bool operator==(const Drawn& a, const Drawn& b) { return a.inline_ == b.inline_ && a.rest_ == b.rest_; }

private:
    static constexpr int kInline = 2;
    std::uint64_t& wordRef(int i) { return i < kInline ? inline_[static_cast<std::size_t>(i)] : rest_[static_cast<std::size_t>(i - kInline)]; }
    int words_;
    std::array<std::uint64_t, kInline> inline_{};
    std::vector<std::uint64_t> rest_;
};

int exitNodeOf(StrokeStep s) { return s.tube * 2 + (s.forward ? 1 : 0); }

class Rules {
public:
    explicit Rules(const LevelData& level) : level_(level), n_(static_cast<int>(level.tubes.size())) {
        full_ = Drawn(n_);
        for (int t = 0; t < n_; ++t) full_ = full_.with(t);
        placeOf_.assign(static_cast<std::size_t>(n_) * 2, 0);
        std::vector<Junction> junctions = findJunctions(level);
        junctionCount_ = static_cast<int>(junctions.size());
        junction_.assign(static_cast<std::size_t>(n_) * 2, 0);
        for (std::size_t j = 0; j < junctions.size(); ++j) {
            for (const TubeEnd& e : junctions[j].ends) junction_[static_cast<std::size_t>(e.tube * 2 + e.end)] = static_cast<int>(j);
            endsAt_.push_back(junctions[j].ends);
        }
        LevelData assigned = level;
        assignNeighbours(assigned);
        geometric_ = true;
        for (std::size_t t = 0; t < level.tubes.size(); ++t)
            geometric_ = geometric_ && sameList(level.tubes[t].toStartFromZero, assigned.tubes[t].toStartFromZero) &&
                         sameList(level.tubes[t].toStartFromOne, assigned.tubes[t].toStartFromOne);
        for (std::size_t j = 0; j < junctions.size(); ++j) {
            // Every end of the junction offers the same moves when each lists the junction's
            // other tubes, in one direction each; an end whose list differs gets its own place.
            std::vector<int> ends;
            for (const TubeEnd& e : junctions[j].ends) ends.push_back(e.tube * 2 + e.end);
            for (int node : ends) {
                bool same = std::all_of(ends.begin(), ends.end(), [&](int other) { return offersSame(node, other); });
                placeOf_[static_cast<std::size_t>(node)] = same ? static_cast<int>(j) : static_cast<int>(junctions.size()) + node;
            }
        }
        // Places numbered densely, so a state packs into as few bits as they need.
        std::vector<int> dense(junctions.size() + placeOf_.size(), -1);
        int places = 0;
        for (int& p : placeOf_) {
            int& d = dense[static_cast<std::size_t>(p)];
            if (d < 0) d = places++;
            p = d;
        }
        while ((1 << placeBits_) < places) ++placeBits_;
    }

    int tubes() const { return n_; }
    Drawn none() const { return Drawn(n_); }
    bool complete(const Drawn& d) const { return d == full_; }
    // Where the stroke stands after leaving `exitNode`, as a number below 2^placeBits().
    int place(int exitNode) const { return placeOf_[static_cast<std::size_t>(exitNode)]; }
    int placeBits() const { return placeBits_; }

    // The tubes the stroke may enter after leaving `exitNode`, each in the direction of the first
    // entry naming it. Empty means the completed tube was a dead end.
    std::vector<StrokeStep> moves(const Drawn& drawn, int exitNode) const {
        std::vector<StrokeStep> out;
        for (auto m : StrokeRules::nextMoves(exits(exitNode), [&](int t) { return drawn.has(t); }, valid()))
            out.push_back(StrokeStep{m.tube, m.forward});
        return out;
    }

    // Whether no stroke can finish from here: an undrawn tube can no longer be reached, or (when
    // the stored lists are the geometry's, so the stroke is a walk through the junctions) the
    // undrawn tubes' junctions have odd degree elsewhere than at the stroke's end and one other.
    bool hopeless(const Drawn& drawn, int exitNode) const {
        return geometric_ ? hopelessWalk(drawn, exitNode) : !reachesAll(drawn, exitNode);
    }

    // Whether the stored lists are the ones the geometry gives, so that a stroke is exactly a
    // walk through the junctions.
    bool walks() const { return geometric_; }
    int junctionCount() const { return junctionCount_; }
    int junctionOf(int node) const { return junction_[static_cast<std::size_t>(node)]; }
    std::vector<TrailEdge> undrawnEdges(const Drawn& drawn) const {
        std::vector<TrailEdge> out;
        for (int t = 0; t < n_; ++t)
            if (!drawn.has(t)) out.push_back({junctionOf(t * 2), junctionOf(t * 2 + 1)});
        return out;
    }

private:
    const std::vector<NeighbourData>& exits(int exitNode) const {
        const TubeData& tube = level_.tubes[static_cast<std::size_t>(exitNode / 2)];
        return StrokeRules::exitsLeaving(tube.toStartFromZero, tube.toStartFromOne, exitNode % 2 == 1);
    }
    struct Valid {
        int n;
        bool operator()(int t) const { return t >= 0 && t < n; }
    };
    Valid valid() const { return {n_}; }
    // Whether two ends of one junction offer the same moves whenever both their tubes are drawn.
    bool offersSame(int a, int b) const {
        int ta = a / 2, tb = b / 2;
        auto moveList = [&](int node) {
            return StrokeRules::nextMoves(exits(node), [&](int t) { return t == ta || t == tb; }, valid());
        };
        auto ma = moveList(a), mb = moveList(b);
        if (ma.size() != mb.size()) return false;
        for (const auto& m : ma) {
            auto hit = std::find_if(mb.begin(), mb.end(), [&](const auto& o) { return o.tube == m.tube; });
            if (hit == mb.end() || hit->forward != m.forward) return false;
        }
        return true;
    }

    // With the geometry's lists: a parity test on the undrawn tubes, then a reach test over the
    // junctions they join.
    bool hopelessWalk(const Drawn& drawn, int exitNode) const {
        degree_.assign(static_cast<std::size_t>(junctionCount_), 0);
        int undrawn = 0;
        for (int t = 0; t < n_; ++t) {
            if (drawn.has(t)) continue;
            ++undrawn;
            ++degree_[static_cast<std::size_t>(junction_[static_cast<std::size_t>(t * 2)])];
            ++degree_[static_cast<std::size_t>(junction_[static_cast<std::size_t>(t * 2 + 1)])];
        }
        const int here = junction_[static_cast<std::size_t>(exitNode)];
        int odd = 0;
        bool hereOdd = false;
        for (int j = 0; j < junctionCount_; ++j) {
            if (degree_[static_cast<std::size_t>(j)] % 2 == 0) continue;
            ++odd;
            hereOdd = hereOdd || j == here;
        }
        if (!(odd == 0 || (odd == 2 && hereOdd))) return true;
        seenJunction_.assign(static_cast<std::size_t>(junctionCount_), 0);
        seenTube_.assign(static_cast<std::size_t>(n_), 0);
        todo_.assign(1, here);
        seenJunction_[static_cast<std::size_t>(here)] = 1;
        int reached = 0;
        while (!todo_.empty()) {
            int j = todo_.back();
            todo_.pop_back();
            for (const TubeEnd& e : endsAt_[static_cast<std::size_t>(j)]) {
                if (drawn.has(e.tube) || seenTube_[static_cast<std::size_t>(e.tube)]) continue;
                seenTube_[static_cast<std::size_t>(e.tube)] = 1;
                ++reached;
                int other = junction_[static_cast<std::size_t>(e.tube * 2 + 1 - e.end)];
                if (!seenJunction_[static_cast<std::size_t>(other)]) {
                    seenJunction_[static_cast<std::size_t>(other)] = 1;
                    todo_.push_back(other);
                }
            }
        }
        return reached != undrawn;
    }

    // With any lists: whether the rules' moves from here can still reach every undrawn tube.
    bool reachesAll(const Drawn& drawn, int exitNode) const {
        Drawn reached = drawn;
        std::vector<int> todo{exitNode};
        std::vector<bool> seen(static_cast<std::size_t>(n_) * 2, false);
        while (!todo.empty()) {
            int at = todo.back();
            todo.pop_back();
            for (StrokeStep m : moves(drawn, at)) {
                int e = exitNodeOf(m);
                if (seen[static_cast<std::size_t>(e)]) continue;
                seen[static_cast<std::size_t>(e)] = true;
                reached = reached.with(m.tube);
                todo.push_back(e);
            }
        }
        return complete(reached);
    }

    static bool sameList(const std::vector<NeighbourData>& a, const std::vector<NeighbourData>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const NeighbourData& x, const NeighbourData& y) {
            return x.tube == y.tube && x.comingFromOne == y.comingFromOne;
        });
    }

    const LevelData& level_;
    int n_;
    Drawn full_;
    std::vector<int> placeOf_;
    std::vector<int> junction_;  // junction of each tube end, 2 * tube + end
    std::vector<std::vector<TubeEnd>> endsAt_;  // tube ends of each junction
    int junctionCount_ = 0;
    int placeBits_ = 0;
    bool geometric_ = false;
    // Scratch space of the dead-state test.
    mutable std::vector<int> degree_, todo_;
    mutable std::vector<char> seenJunction_, seenTube_;
};

class Counter {
public:
    Counter(const Rules& rules, std::size_t budget)
        : rules_(rules), budget_(budget), memo_((rules.tubes() + rules.placeBits() + 63) / 64),
          key_(static_cast<std::size_t>(memo_.keyWords()), 0) {}

    // Strokes that finish the figure after leaving `exitNode` with `drawn` drawn: exact unless
    // `capped()`, when it is a lower bound.
    std::uint64_t count(const Drawn& drawn, int exitNode) {
        if (rules_.complete(drawn)) return 1;
        if (const std::uint64_t* known = memo_.find(key(drawn, exitNode))) return *known;
        // Dead states are settled by the parity and reach test without filling the memo.
        if (rules_.hopeless(drawn, exitNode)) return 0;
        if (memo_.size() >= budget_) {
            capped_ = true;
            return 0;
        }
        std::uint64_t total = 0;
        for (StrokeStep m : rules_.moves(drawn, exitNode)) {
            const std::uint64_t more = count(drawn.with(m.tube), exitNodeOf(m));
            // A count beyond the table's range is kept as the lower bound it then is.
            if (more > StateTable::kMaxCount - total) capped_ = true;
            total = std::min(total + std::min(more, StateTable::kMaxCount - total), StateTable::kMaxCount);
        }
        // A state left unfinished by the budget is not remembered as settled.
        if (!capped_) memo_.insert(key(drawn, exitNode), total);
        return total;
    }

    // Whether a stroke can still finish, as far as the count knows.
    bool viable(const Drawn& drawn, int exitNode) {
        if (rules_.complete(drawn)) return true;
        if (const std::uint64_t* known = memo_.find(key(drawn, exitNode))) return *known > 0;
        return capped_;
    }

    bool capped() const { return capped_; }
    std::size_t states() const { return memo_.size(); }

private:
    // The state packed into the table's words: the drawn set, then the place above its bits. Ends
    // that offer the same moves share a place, so each (drawn set, junction) is met once
    // whichever tube led there.
    const std::uint64_t* key(const Drawn& drawn, int exitNode) {
        const int n = rules_.tubes();
        std::fill(key_.begin(), key_.end(), 0);
        for (int w = 0; w < drawn.words(); ++w) key_[static_cast<std::size_t>(w)] = drawn.word(w);
        const auto place = static_cast<std::uint64_t>(rules_.place(exitNode));
        const int shift = n & 63;
        if (rules_.placeBits() == 0) return key_.data();
        key_[static_cast<std::size_t>(n >> 6)] |= place << shift;
        if (shift > 0 && shift + rules_.placeBits() > 64) key_[static_cast<std::size_t>(n >> 6) + 1] |= place >> (64 - shift);
        return key_.data();
    }

    const Rules& rules_;
    std::size_t budget_;
    bool capped_ = false;
    StateTable memo_;
    std::vector<std::uint64_t> key_;
};

std::vector<int> junctionOfNode(const LevelData& level) {
    std::vector<int> out(level.tubes.size() * 2, -1);
    std::vector<Junction> junctions = findJunctions(level);
    for (std::size_t j = 0; j < junctions.size(); ++j)
        for (const TubeEnd& e : junctions[j].ends) out[static_cast<std::size_t>(e.tube * 2 + e.end)] = static_cast<int>(j);
    return out;
}

// Whether some stroke finishes from `drawn` after leaving `exitNode`: a depth-first search over
// the rules' moves that cuts a branch as soon as the undrawn tubes can no longer be one stroke
// from where it stands (one of them unreachable, or their junctions' parity wrong: away from
// the stroke's end, an undrawn part with odd junctions other than one far end cannot be
// finished). Used where the count ran out of budget; `nodes` bounds the work.
class Finisher {
public:
    explicit Finisher(const Rules& rules) : rules_(rules) {}

    bool from(StrokeStep first, long nodes) {
        nodes_ = nodes;
        return walk(rules_.none().with(first.tube), exitNodeOf(first));
    }

private:
    bool walk(const Drawn& drawn, int exitNode) {
        if (rules_.complete(drawn)) return true;
        if (--nodes_ < 0 || rules_.hopeless(drawn, exitNode)) return false;
        for (StrokeStep m : rules_.moves(drawn, exitNode)) {
            if (walk(drawn.with(m.tube), exitNodeOf(m))) return true;
            if (nodes_ < 0) return false;
        }
        return false;
    }

    const Rules& rules_;
    long nodes_ = 0;
};

// Depth-first listing of solutions from one start, guided by the count so that it never walks
// into a branch known to end in a dead end. `accept` filters steps (the tutorial's forward-only
// rule); `visit` gets each finished stroke and returns false to stop.
class Lister {
public:
    Lister(const Rules& rules, Counter& counter, const Finisher& finisher, std::function<bool(StrokeStep)> accept,
           long nodeBudget)
        : rules_(rules), counter_(counter), finisher_(finisher), accept_(std::move(accept)), nodes_(nodeBudget) {}

    // Returns false when `visit` asked to stop or the node budget ran out.
    bool from(StrokeStep first, const std::function<bool(const std::vector<StrokeStep>&)>& visit) {
        if (!accept_(first)) return true;
        path_.assign(1, first);
        return walk(rules_.none().with(first.tube), visit);
    }

private:
    bool walk(const Drawn& drawn, const std::function<bool(const std::vector<StrokeStep>&)>& visit) {
        if (rules_.complete(drawn)) return visit(path_);
        if (--nodes_ < 0) return false;
        for (StrokeStep m : rules_.moves(drawn, exitNodeOf(path_.back()))) {
            if (!accept_(m)) continue;
            Drawn next = drawn.with(m.tube);
            if (!counter_.viable(next, exitNodeOf(m))) continue;
            // Past the count's budget, the parity and reach test keeps the walk out of dead branches.
            if (counter_.capped() && rules_.hopeless(next, exitNodeOf(m))) continue;
            path_.push_back(m);
            bool go = walk(next, visit);
            path_.pop_back();
            if (!go) return false;
        }
        return true;
    }

    const Rules& rules_;
    Counter& counter_;
    const Finisher& finisher_;
    std::function<bool(StrokeStep)> accept_;
    long nodes_;
    std::vector<StrokeStep> path_;
};

// Past the memo's budget, a figure whose lists are the geometry's is counted start by start
// from its junction graph. False, with `starts` untouched, when that gives up too.
bool countStartsByGraph(const Rules& rules, std::vector<StartPoint>& starts) {
    constexpr long kSteps = 400'000'000;  // orientation search steps per start
    std::vector<double> counts;
    for (const StartPoint& s : starts) {
        const Drawn drawn = rules.none().with(s.first.tube);
        const int exit = exitNodeOf(s.first);
        if (rules.complete(drawn) || rules.hopeless(drawn, exit)) {
            counts.push_back(rules.complete(drawn) ? 1 : 0);
            continue;
        }
        std::optional<std::uint64_t> c = countTrails(rules.junctionCount(), rules.undrawnEdges(drawn), rules.junctionOf(exit), kSteps);
        if (!c) return false;
        counts.push_back(static_cast<double>(*c));
    }
    for (std::size_t k = 0; k < starts.size(); ++k) starts[k].solutions = counts[k];
    return true;
}

std::vector<StrokeStep> allStarts(int n) {
    std::vector<StrokeStep> out;
    for (int t = 0; t < n; ++t) {
        out.push_back({t, true});
        out.push_back({t, false});
    }
    return out;
}

}  // namespace

int Solved::winningStarts() const {
    return static_cast<int>(std::count_if(starts.begin(), starts.end(), [](const StartPoint& s) { return s.solutions > 0; }));
}

std::vector<int> Solved::startJunctions() const {
    std::vector<int> out;
    for (const StartPoint& s : starts)
        if (s.solutions > 0 && std::find(out.begin(), out.end(), s.junction) == out.end()) out.push_back(s.junction);
    std::sort(out.begin(), out.end());
    return out;
}

bool Solved::admits(const LevelData& level, const std::vector<StrokeStep>& stroke) const {
    if (stroke.empty() || static_cast<int>(stroke.size()) != static_cast<int>(level.tubes.size())) return false;
    Rules rules(level);
    if (stroke.front().tube < 0 || stroke.front().tube >= rules.tubes()) return false;
    Drawn drawn = rules.none().with(stroke.front().tube);
    for (std::size_t k = 1; k < stroke.size(); ++k) {
        std::vector<StrokeStep> moves = rules.moves(drawn, exitNodeOf(stroke[k - 1]));
        if (std::find(moves.begin(), moves.end(), stroke[k]) == moves.end()) return false;
        drawn = drawn.with(stroke[k].tube);
    }
    return rules.complete(drawn);
}

Solved solveFigure(const LevelData& level, const SolverLimits& limits) {
    Solved out;
    const int n = static_cast<int>(level.tubes.size());
    if (n == 0) return out;
    Rules rules(level);
    Counter counter(rules, limits.stateBudget);
    const std::vector<int> junction = junctionOfNode(level);
    Finisher finisher(rules);
    for (StrokeStep first : allStarts(n)) {
        StartPoint s;
        s.first = first;
        s.junction = junction[static_cast<std::size_t>(first.tube * 2 + (first.forward ? 0 : 1))];
        s.solutions = static_cast<double>(counter.count(rules.none().with(first.tube), exitNodeOf(first)));
        out.solutionCount += s.solutions;
        out.starts.push_back(s);
    }
    out.capped = counter.capped() && !(rules.walks() && countStartsByGraph(rules, out.starts));
    if (counter.capped() && !out.capped) {
        out.solutionCount = 0;
        for (const StartPoint& s : out.starts) out.solutionCount += s.solutions;
    }
    if (out.capped) {
        // The count stopped early, so a start it gave nothing may still win: search for one.
        for (StartPoint& s : out.starts)
            if (s.solutions <= 0 && finisher.from(s.first, 20'000)) s.solutions = 1;
        out.solutionCount = 0;
        for (const StartPoint& s : out.starts) out.solutionCount += s.solutions;
    }

    Lister lister(rules, counter, finisher, [](StrokeStep) { return true; }, 200'000);
    for (const StartPoint& s : out.starts) {
        if (s.solutions <= 0 && !out.capped) continue;
        bool go = lister.from(s.first, [&](const std::vector<StrokeStep>& steps) {
            out.solutions.push_back({steps});
            return out.solutions.size() < limits.keep;
        });
        if (!go) break;
    }
    return out;
}

double deadEndRate(const LevelData& level, int tries, std::uint64_t seed) {
    return deadEndRate(level, allStarts(static_cast<int>(level.tubes.size())), tries, seed);
}

double deadEndRate(const LevelData& level, const std::vector<StrokeStep>& starts, int tries, std::uint64_t seed) {
    const int n = static_cast<int>(level.tubes.size());
    if (n == 0 || tries <= 0 || starts.empty()) return 0;
    Rules rules(level);
    std::uint64_t state = seed;
    auto next = [&]() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    auto pick = [&](std::size_t count) { return static_cast<std::size_t>(next() % count); };
    int failed = 0;
    for (int i = 0; i < tries; ++i) {
        StrokeStep at = starts[pick(starts.size())];
        Drawn drawn = rules.none().with(at.tube);
        while (!rules.complete(drawn)) {
            std::vector<StrokeStep> moves = rules.moves(drawn, exitNodeOf(at));
            if (moves.empty()) {
                ++failed;
                break;
            }
            at = moves[pick(moves.size())];
            drawn = drawn.with(at.tube);
        }
    }
    return static_cast<double>(failed) / tries;
}

std::optional<std::vector<StrokeStep>> hintStroke(const LevelData& level, const Solved& solved, bool forwardOnly) {
    const int n = static_cast<int>(level.tubes.size());
    if (n == 0) return std::nullopt;
    std::vector<Junction> junctions = findJunctions(level);
    auto odd = [&](int j) { return j >= 0 && junctions[static_cast<std::size_t>(j)].degree() % 2 == 1; };
    // Starts at odd junctions first: with two of them every stroke begins at one.
    std::vector<StartPoint> order = solved.starts;
    std::stable_partition(order.begin(), order.end(), [&](const StartPoint& s) { return odd(s.junction); });
    // A loop's ends lie on its seam, where the touched half is a matter of a hair: a hint begins
    // on a loop only when no other first tube wins.
    auto loop = [&](const StartPoint& s) {
        const TubeData& t = level.tubes[static_cast<std::size_t>(s.first.tube)];
        return t.closed || (t.points.size() > 2 && t.points.front() == t.points.back());
    };
    std::stable_partition(order.begin(), order.end(), [&](const StartPoint& s) { return !loop(s); });

    Rules rules(level);
    Counter counter(rules, SolverLimits{}.stateBudget);
    auto accept = [forwardOnly](StrokeStep s) { return !forwardOnly || s.forward; };
    Finisher finisher(rules);
    Lister lister(rules, counter, finisher, accept, 200'000);
    std::optional<std::vector<StrokeStep>> found;
    for (const StartPoint& s : order) {
        if (s.solutions <= 0 && !solved.capped) continue;
        counter.count(rules.none().with(s.first.tube), exitNodeOf(s.first));
        lister.from(s.first, [&](const std::vector<StrokeStep>& steps) {
            found = steps;
            return false;
        });
        if (found) break;
    }
    return found;
}

}  // namespace qs::author
