#include "tools/author/SamePuzzle.h"

#include <algorithm>
#include <array>
#include <map>

#include "content/FigureCheck.h"

namespace qs::author {

namespace {

// The puzzle as a multigraph: junctions, and for each pair the number of tubes between them
// (a tube with both ends at one junction counts on the diagonal).
struct Puzzle {
    int n = 0;
    std::vector<std::vector<int>> links;
    std::vector<long long> colour;  // refined so that matching junctions share a colour
};

Puzzle puzzleOf(const LevelData& level) {
    std::vector<Junction> junctions = findJunctions(level);
    Puzzle p;
    p.n = static_cast<int>(junctions.size());
    std::vector<std::array<int, 2>> at(level.tubes.size(), {-1, -1});
    for (std::size_t j = 0; j < junctions.size(); ++j)
        for (const TubeEnd& e : junctions[j].ends) at[static_cast<std::size_t>(e.tube)][static_cast<std::size_t>(e.end)] = static_cast<int>(j);
    p.links.assign(static_cast<std::size_t>(p.n), std::vector<int>(static_cast<std::size_t>(p.n), 0));
    for (const auto& ends : at) {
        if (ends[0] < 0 || ends[1] < 0) continue;
        ++p.links[static_cast<std::size_t>(ends[0])][static_cast<std::size_t>(ends[1])];
        if (ends[0] != ends[1]) ++p.links[static_cast<std::size_t>(ends[1])][static_cast<std::size_t>(ends[0])];
    }
    return p;
}

// Colour refinement over both puzzles at once, so colours mean the same in each: a junction's
// colour becomes its old one with the multiset of (link count, neighbour colour).
void refine(Puzzle& a, Puzzle& b) {
    for (Puzzle* p : {&a, &b}) {
        p->colour.assign(static_cast<std::size_t>(p->n), 0);
        for (int i = 0; i < p->n; ++i) p->colour[static_cast<std::size_t>(i)] = p->links[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
    }
    for (int round = 0; round < a.n + 1; ++round) {
        std::map<std::vector<long long>, long long> names;
        std::vector<std::vector<long long>> sigA, sigB;
        for (Puzzle* p : {&a, &b}) {
            auto& sig = p == &a ? sigA : sigB;
            for (int i = 0; i < p->n; ++i) {
                std::vector<long long> s{p->colour[static_cast<std::size_t>(i)]};
                std::vector<long long> around;
                for (int j = 0; j < p->n; ++j) {
                    int k = p->links[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                    if (k && j != i) around.push_back(k * 1000003LL + p->colour[static_cast<std::size_t>(j)]);
                }
                std::sort(around.begin(), around.end());
                s.insert(s.end(), around.begin(), around.end());
                sig.push_back(s);
                names.emplace(s, 0);
            }
        }
        long long next = 0;
        for (auto& [s, name] : names) name = next++;
        bool changed = false;
        for (Puzzle* p : {&a, &b}) {
            auto& sig = p == &a ? sigA : sigB;
            for (int i = 0; i < p->n; ++i) {
                long long c = names[sig[static_cast<std::size_t>(i)]];
                changed = changed || c != p->colour[static_cast<std::size_t>(i)];
                p->colour[static_cast<std::size_t>(i)] = c;
            }
        }
        if (!changed) break;
    }
}

// Maps a's junctions to b's one at a time, each to an unused one of its colour whose links to
// those mapped so far agree.
bool extend(const Puzzle& a, const Puzzle& b, std::vector<int>& map, std::vector<bool>& used, int i) {
    if (i == a.n) return true;
    for (int j = 0; j < b.n; ++j) {
        if (used[static_cast<std::size_t>(j)] || a.colour[static_cast<std::size_t>(i)] != b.colour[static_cast<std::size_t>(j)]) continue;
        bool fits = a.links[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] == b.links[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)];
        for (int k = 0; k < i && fits; ++k)
            fits = a.links[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)] ==
                   b.links[static_cast<std::size_t>(j)][static_cast<std::size_t>(map[static_cast<std::size_t>(k)])];
        if (!fits) continue;
        map[static_cast<std::size_t>(i)] = j;
        used[static_cast<std::size_t>(j)] = true;
        if (extend(a, b, map, used, i + 1)) return true;
        used[static_cast<std::size_t>(j)] = false;
    }
    return false;
}

}  // namespace

bool samePuzzle(const LevelData& a, const LevelData& b) {
    if (a.tubes.size() != b.tubes.size()) return false;
    Puzzle pa = puzzleOf(a), pb = puzzleOf(b);
    if (pa.n != pb.n) return false;
    refine(pa, pb);
    std::vector<long long> ca = pa.colour, cb = pb.colour;
    std::sort(ca.begin(), ca.end());
    std::sort(cb.begin(), cb.end());
    if (ca != cb) return false;
    std::vector<int> map(static_cast<std::size_t>(pa.n), -1);
    std::vector<bool> used(static_cast<std::size_t>(pb.n), false);
    return extend(pa, pb, map, used, 0);
}

std::vector<std::pair<std::size_t, std::size_t>> repeatedPuzzles(const std::vector<LevelData>& levels) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 0; i < levels.size(); ++i)
        for (std::size_t j = i + 1; j < levels.size(); ++j)
            if (samePuzzle(levels[i], levels[j])) out.emplace_back(i, j);
    return out;
}

}  // namespace qs::author
