#include "tools/author/Solver.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>

namespace qs::author {

namespace {

constexpr int kMaxTubes = 128;

// The tubes drawn so far.
struct Drawn {
    std::array<std::uint64_t, 2> words{};
    bool has(int t) const { return (words[static_cast<std::size_t>(t >> 6)] >> (t & 63)) & 1u; }
    Drawn with(int t) const {
        Drawn d = *this;
        d.words[static_cast<std::size_t>(t >> 6)] |= std::uint64_t{1} << (t & 63);
        return d;
    }
};

// A search state: what is drawn and the tube end the stroke has just left.
struct State {
    Drawn drawn;
    int exitNode = 0;  // 2 * tube + end
    friend bool operator==(const State& a, const State& b) {
        return a.drawn.words == b.drawn.words && a.exitNode == b.exitNode;
    }
};

struct StateHash {
    std::size_t operator()(const State& s) const {
        std::uint64_t h = s.drawn.words[0] * 0x9E3779B97F4A7C15ULL ^ (s.drawn.words[1] + 0x632BE59BD9B4E019ULL);
        h ^= static_cast<std::uint64_t>(s.exitNode) * 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 31;
        return static_cast<std::size_t>(h);
    }
};

int exitNodeOf(StrokeStep s) { return s.tube * 2 + (s.forward ? 1 : 0); }

class Rules {
public:
    explicit Rules(const LevelData& level) : level_(level), n_(static_cast<int>(level.tubes.size())) {
        full_ = Drawn{};
        for (int t = 0; t < n_; ++t) full_ = full_.with(t);
    }

    int tubes() const { return n_; }
    bool complete(const Drawn& d) const { return d.words == full_.words; }

    // The tubes the stroke may enter after leaving `exitNode`, each with the direction of the
    // first entry naming it. Empty means the completed tube was a dead end.
    std::vector<StrokeStep> moves(const Drawn& drawn, int exitNode) const {
        const TubeData& tube = level_.tubes[static_cast<std::size_t>(exitNode / 2)];
        const std::vector<NeighbourData>& exits = exitNode % 2 ? tube.toStartFromOne : tube.toStartFromZero;
        std::vector<StrokeStep> out;
        for (const NeighbourData& e : exits) {
            if (e.tube < 0 || e.tube >= n_ || drawn.has(e.tube)) continue;
            if (std::none_of(out.begin(), out.end(), [&](StrokeStep s) { return s.tube == e.tube; }))
                out.push_back({e.tube, e.comingFromOne});
        }
        return out;
    }

private:
    const LevelData& level_;
    int n_;
    Drawn full_;
};

class Counter {
public:
    Counter(const Rules& rules, std::size_t budget) : rules_(rules), budget_(budget) {}

    // Strokes that finish the figure from `s`.
    double count(const State& s) {
        if (rules_.complete(s.drawn)) return 1;
        auto it = memo_.find(s);
        if (it != memo_.end()) return it->second;
        if (memo_.size() >= budget_) {
            capped_ = true;
            return 0;
        }
        double total = 0;
        for (StrokeStep m : rules_.moves(s.drawn, s.exitNode)) total += count({s.drawn.with(m.tube), exitNodeOf(m)});
        // A state left unfinished by the budget is not remembered as settled.
        if (!capped_) memo_.emplace(s, total);
        return total;
    }

    // Whether a stroke can still finish from `s`, as far as the count knows.
    bool viable(const State& s) {
        if (rules_.complete(s.drawn)) return true;
        auto it = memo_.find(s);
        if (it != memo_.end()) return it->second > 0;
        return capped_;
    }

    bool capped() const { return capped_; }

private:
    const Rules& rules_;
    std::size_t budget_;
    bool capped_ = false;
    std::unordered_map<State, double, StateHash> memo_;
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
    Finisher(const Rules& rules, std::vector<int> junctionOfNode, int junctions)
        : rules_(rules), junction_(std::move(junctionOfNode)), junctions_(junctions) {}

    bool from(StrokeStep first, long nodes) {
        nodes_ = nodes;
        return walk(Drawn{}.with(first.tube), exitNodeOf(first));
    }

    bool hopeless(const Drawn& drawn, int exitNode) const {
        std::vector<int> degree(static_cast<std::size_t>(junctions_), 0);
        for (int t = 0; t < rules_.tubes(); ++t) {
            if (drawn.has(t)) continue;
            ++degree[static_cast<std::size_t>(junction_[static_cast<std::size_t>(t * 2)])];
            ++degree[static_cast<std::size_t>(junction_[static_cast<std::size_t>(t * 2 + 1)])];
        }
        int here = junction_[static_cast<std::size_t>(exitNode)];
        int odd = 0;
        bool hereOdd = false;
        for (int j = 0; j < junctions_; ++j) {
            if (degree[static_cast<std::size_t>(j)] % 2 == 0) continue;
            ++odd;
            hereOdd = hereOdd || j == here;
        }
        if (!(odd == 0 || (odd == 2 && hereOdd))) return true;
        Drawn reached = drawn;
        std::vector<int> todo{exitNode};
        std::vector<bool> seen(static_cast<std::size_t>(rules_.tubes()) * 2, false);
        while (!todo.empty()) {
            int at = todo.back();
            todo.pop_back();
            for (StrokeStep m : rules_.moves(drawn, at)) {
                int e = exitNodeOf(m);
                if (seen[static_cast<std::size_t>(e)]) continue;
                seen[static_cast<std::size_t>(e)] = true;
                reached = reached.with(m.tube);
                todo.push_back(e);
            }
        }
        return !rules_.complete(reached);
    }

private:
    bool walk(const Drawn& drawn, int exitNode) {
        if (rules_.complete(drawn)) return true;
        if (--nodes_ < 0 || hopeless(drawn, exitNode)) return false;
        for (StrokeStep m : rules_.moves(drawn, exitNode)) {
            if (walk(drawn.with(m.tube), exitNodeOf(m))) return true;
            if (nodes_ < 0) return false;
        }
        return false;
    }

    const Rules& rules_;
    std::vector<int> junction_;
    int junctions_;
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
        return walk(Drawn{}.with(first.tube), visit);
    }

private:
    bool walk(const Drawn& drawn, const std::function<bool(const std::vector<StrokeStep>&)>& visit) {
        if (rules_.complete(drawn)) return visit(path_);
        if (--nodes_ < 0) return false;
        for (StrokeStep m : rules_.moves(drawn, exitNodeOf(path_.back()))) {
            if (!accept_(m)) continue;
            State next{drawn.with(m.tube), exitNodeOf(m)};
            if (!counter_.viable(next)) continue;
            // Past the count's budget, the parity and reach test keeps the walk out of dead branches.
            if (counter_.capped() && finisher_.hopeless(next.drawn, next.exitNode)) continue;
            path_.push_back(m);
            bool go = walk(next.drawn, visit);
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
    Drawn drawn = Drawn{}.with(stroke.front().tube);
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
    if (n > kMaxTubes) {
        out.capped = true;
        return out;
    }
    Rules rules(level);
    Counter counter(rules, limits.stateBudget);
    const std::vector<int> junction = junctionOfNode(level);
    Finisher finisher(rules, junction, static_cast<int>(findJunctions(level).size()));
    for (StrokeStep first : allStarts(n)) {
        StartPoint s;
        s.first = first;
        s.junction = junction[static_cast<std::size_t>(first.tube * 2 + (first.forward ? 0 : 1))];
        s.solutions = counter.count({Drawn{}.with(first.tube), exitNodeOf(first)});
        out.solutionCount += s.solutions;
        out.starts.push_back(s);
    }
    out.capped = counter.capped();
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
    const int n = static_cast<int>(level.tubes.size());
    if (n == 0 || n > kMaxTubes || tries <= 0) return 0;
    Rules rules(level);
    std::uint64_t state = seed;
    auto next = [&]() {  // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    auto pick = [&](std::size_t count) { return static_cast<std::size_t>(next() % count); };
    const std::vector<StrokeStep> starts = allStarts(n);
    int failed = 0;
    for (int i = 0; i < tries; ++i) {
        StrokeStep at = starts[pick(starts.size())];
        Drawn drawn = Drawn{}.with(at.tube);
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
    if (n == 0 || n > kMaxTubes) return std::nullopt;
    std::vector<Junction> junctions = findJunctions(level);
    auto odd = [&](int j) { return j >= 0 && junctions[static_cast<std::size_t>(j)].degree() % 2 == 1; };
    // Starts at odd junctions first: with two of them every stroke begins at one.
    std::vector<StartPoint> order = solved.starts;
    std::stable_partition(order.begin(), order.end(), [&](const StartPoint& s) { return odd(s.junction); });

    Rules rules(level);
    Counter counter(rules, 200'000);
    auto accept = [forwardOnly](StrokeStep s) { return !forwardOnly || s.forward; };
    Finisher finisher(rules, junctionOfNode(level), static_cast<int>(junctions.size()));
    Lister lister(rules, counter, finisher, accept, 200'000);
    std::optional<std::vector<StrokeStep>> found;
    for (const StartPoint& s : order) {
        if (s.solutions <= 0 && !solved.capped) continue;
        counter.count({Drawn{}.with(s.first.tube), exitNodeOf(s.first)});
        lister.from(s.first, [&](const std::vector<StrokeStep>& steps) {
            found = steps;
            return false;
        });
        if (found) break;
    }
    return found;
}

}  // namespace qs::author
