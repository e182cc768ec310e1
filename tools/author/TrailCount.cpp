#include "tools/author/TrailCount.h"

#include <algorithm>
#include <cstdlib>

namespace qs::author {

namespace {

__extension__ typedef unsigned __int128 Wide;

constexpr std::uint64_t kPrime = (std::uint64_t{1} << 61) - 1;
constexpr Wide kMaxCount = ~std::uint64_t{0} - 1;

std::uint64_t mulMod(std::uint64_t a, std::uint64_t b) {
    const Wide p = static_cast<Wide>(a) * b;
    std::uint64_t s = static_cast<std::uint64_t>(p & kPrime) + static_cast<std::uint64_t>(p >> 61);
    s = (s & kPrime) + (s >> 61);
    return s >= kPrime ? s - kPrime : s;
}

std::uint64_t powMod(std::uint64_t a, std::uint64_t e) {
    std::uint64_t r = 1;
    for (; e > 0; e >>= 1, a = mulMod(a, a))
        if (e & 1) r = mulMod(r, a);
    return r;
}

// The determinant modulo a prime of the m by m matrix in `cells`, row after row. The callers'
// determinants count spanning trees, at most the product of the out-degrees, which they keep
// below the prime, so the residue is the count itself.
std::uint64_t determinant(std::vector<std::uint64_t>& cells, int m) {
    auto at = [&](int r, int c) -> std::uint64_t& { return cells[static_cast<std::size_t>(r * m + c)]; };
    std::uint64_t det = 1;
    for (int c = 0; c < m; ++c) {
        int pivot = c;
        while (pivot < m && at(pivot, c) == 0) ++pivot;
        if (pivot == m) return 0;
        if (pivot != c) {
            for (int k = c; k < m; ++k) std::swap(at(pivot, k), at(c, k));
            det = det == 0 ? 0 : kPrime - det;
        }
        det = mulMod(det, at(c, c));
        const std::uint64_t inverse = powMod(at(c, c), kPrime - 2);
        for (int r = c + 1; r < m; ++r) {
            if (at(r, c) == 0) continue;
            const std::uint64_t f = mulMod(at(r, c), inverse);
            for (int k = c; k < m; ++k) {
                const std::uint64_t sub = mulMod(f, at(c, k));
                at(r, k) = at(r, k) >= sub ? at(r, k) - sub : at(r, k) + kPrime - sub;
            }
        }
    }
    return det;
}

// The sum over the balanced orientations of the free tubes of (trees towards the root) times
// (orders of the exits): depth first over the tubes, cutting a branch as soon as some junction
// can no longer be balanced by its tubes still free.
class Orientations {
public:
    Orientations(int vertices, std::vector<TrailEdge> free, std::vector<TrailEdge> fixed, std::vector<int> loops,
                 int start, bool circuit, long budget)
        : m_(vertices), free_(std::move(free)), fixed_(std::move(fixed)), loops_(std::move(loops)), start_(start),
          circuit_(circuit), budget_(budget), out_(static_cast<std::size_t>(vertices), 0),
          balance_(static_cast<std::size_t>(vertices), 0), left_(static_cast<std::size_t>(vertices), 0),
          arcs_(free_.size()) {
        for (const TrailEdge& e : free_) {
            ++left_[static_cast<std::size_t>(e.a)];
            ++left_[static_cast<std::size_t>(e.b)];
        }
        for (const TrailEdge& e : fixed_) {
            ++out_[static_cast<std::size_t>(e.a)];
            ++balance_[static_cast<std::size_t>(e.a)];
            --balance_[static_cast<std::size_t>(e.b)];
        }
        factorial_.push_back(1);
        for (int k = 1; k <= 33; ++k) factorial_.push_back(factorial_.back() * static_cast<Wide>(k));
    }

    std::optional<Wide> sum() {
        if (!orient(0)) return std::nullopt;
        return total_;
    }

private:
    bool fits(int v) const {
        return std::abs(balance_[static_cast<std::size_t>(v)]) <= left_[static_cast<std::size_t>(v)];
    }

    bool orient(std::size_t i) {
        if (--budget_ < 0) return false;
        if (i == free_.size()) return leaf();
        const TrailEdge e = free_[i];
        --left_[static_cast<std::size_t>(e.a)];
        --left_[static_cast<std::size_t>(e.b)];
        for (const TrailEdge arc : {e, TrailEdge{e.b, e.a}}) {
            ++out_[static_cast<std::size_t>(arc.a)];
            ++balance_[static_cast<std::size_t>(arc.a)];
            --balance_[static_cast<std::size_t>(arc.b)];
            arcs_[i] = arc;
            const bool go = !fits(arc.a) || !fits(arc.b) || orient(i + 1);
            --out_[static_cast<std::size_t>(arc.a)];
            --balance_[static_cast<std::size_t>(arc.a)];
            ++balance_[static_cast<std::size_t>(arc.b)];
            if (!go) return false;
        }
        ++left_[static_cast<std::size_t>(e.a)];
        ++left_[static_cast<std::size_t>(e.b)];
        return true;
    }

    // One balanced orientation: its drawings are the in-trees towards the start (junction 0,
    // where the closing tube of a stroke with two ends enters) times, at each junction, the
    // orders of its exits but the last.
    bool leaf() {
        Wide orders = 1;
        for (int v = 0; v < m_; ++v) {
            const int exits = out_[static_cast<std::size_t>(v)] + loops_[static_cast<std::size_t>(v)];
            if (exits < 1 || exits > 34 || factorial_[static_cast<std::size_t>(exits - 1)] > kMaxCount) return false;
            orders *= factorial_[static_cast<std::size_t>(exits - 1)];
            if (orders > kMaxCount) return false;
        }
        if (circuit_) orders *= static_cast<Wide>(out_[static_cast<std::size_t>(start_)] + loops_[static_cast<std::size_t>(start_)]);
        if (orders > kMaxCount) return false;
        // The out-degree Laplacian without the root's row and column.
        const int k = m_ - 1;
        cells_.assign(static_cast<std::size_t>(k * k), 0);
        auto add = [&](const TrailEdge& arc) {
            if (arc.a == 0) return;
            cells_[static_cast<std::size_t>((arc.a - 1) * k + arc.a - 1)] += 1;
            if (arc.b != 0) {
                std::uint64_t& c = cells_[static_cast<std::size_t>((arc.a - 1) * k + arc.b - 1)];
                c = c == 0 ? kPrime - 1 : c - 1;
            }
        };
        for (const TrailEdge& arc : arcs_) add(arc);
        for (const TrailEdge& arc : fixed_) add(arc);
        const std::uint64_t trees = k == 0 ? 1 : determinant(cells_, k);
        total_ += static_cast<Wide>(trees) * orders;
        return total_ <= kMaxCount;
    }

    int m_;
    std::vector<TrailEdge> free_, fixed_;
    std::vector<int> loops_;
    int start_;
    bool circuit_;
    long budget_;
    std::vector<int> out_, balance_, left_;
    std::vector<TrailEdge> arcs_;
    std::vector<Wide> factorial_;
    std::vector<std::uint64_t> cells_;
    Wide total_ = 0;
};

}  // namespace

std::optional<std::uint64_t> countTrails(int junctions, const std::vector<TrailEdge>& edges, int start, long budget) {
    if (edges.empty()) return 1;
    if (start < 0 || start >= junctions) return 0;
    const auto size = static_cast<std::size_t>(junctions);
    for (const TrailEdge& e : edges)
        if (e.a < 0 || e.b < 0 || e.a >= junctions || e.b >= junctions) return std::nullopt;

    // Every tube must be reachable from the start, and the odd junctions must be none (the stroke
    // returns to the start) or the start and one other (where it ends).
    std::vector<int> degree(size, 0);
    std::vector<char> reached(size, 0);
    reached[static_cast<std::size_t>(start)] = 1;
    for (bool grew = true; grew;) {
        grew = false;
        for (const TrailEdge& e : edges) {
            if (reached[static_cast<std::size_t>(e.a)] == reached[static_cast<std::size_t>(e.b)]) continue;
            reached[static_cast<std::size_t>(e.a)] = reached[static_cast<std::size_t>(e.b)] = 1;
            grew = true;
        }
    }
    for (const TrailEdge& e : edges) {
        if (!reached[static_cast<std::size_t>(e.a)]) return 0;
        ++degree[static_cast<std::size_t>(e.a)];
        ++degree[static_cast<std::size_t>(e.b)];
    }
    std::vector<int> odd;
    for (int v = 0; v < junctions; ++v)
        if (degree[static_cast<std::size_t>(v)] % 2 == 1) odd.push_back(v);
    const bool circuit = odd.empty();
    if (!circuit && !(odd.size() == 2 && (odd[0] == start || odd[1] == start))) return 0;
    const int end = circuit ? start : (odd[0] == start ? odd[1] : odd[0]);

    // A loop is one more exit of its junction and no part of any tree.
    std::vector<int> loops(size, 0);
    std::vector<TrailEdge> free;
    for (const TrailEdge& e : edges) {
        if (e.a == e.b)
            ++loops[static_cast<std::size_t>(e.a)];
        else
            free.push_back(e);
    }
    // A junction that two tubes merely pass through (not the start or the end) joins them into
    // one: both are drawn the same way and it adds no choice. Two tubes between the same pair of
    // junctions so joined make a loop that may be drawn either way round, twice the drawings.
    int doubled = 0;
    for (bool joined = true; joined;) {
        joined = false;
        for (int v = 0; v < junctions; ++v) {
            if (v == start || v == end || loops[static_cast<std::size_t>(v)] > 0) continue;
            std::vector<std::size_t> at;
            for (std::size_t i = 0; i < free.size(); ++i)
                if (free[i].a == v || free[i].b == v) at.push_back(i);
            if (at.size() != 2) continue;
            const int u = free[at[0]].a == v ? free[at[0]].b : free[at[0]].a;
            const int w = free[at[1]].a == v ? free[at[1]].b : free[at[1]].a;
            if (u == w) {
                ++loops[static_cast<std::size_t>(u)];
                ++doubled;
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(at[1]));
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(at[0]));
            } else {
                free[at[0]] = {u, w};
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(at[1]));
            }
            joined = true;
        }
    }

    // The junctions left, the start first, numbered in breadth-first order so that the search
    // settles each junction's balance early.
    std::vector<int> number(size, -1);
    std::vector<int> order{start};
    number[static_cast<std::size_t>(start)] = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        for (const TrailEdge& e : free) {
            int other = e.a == order[k] ? e.b : e.b == order[k] ? e.a : -1;
            if (other < 0 || number[static_cast<std::size_t>(other)] >= 0) continue;
            number[static_cast<std::size_t>(other)] = static_cast<int>(order.size());
            order.push_back(other);
        }
    }
    const int m = static_cast<int>(order.size());
    for (TrailEdge& e : free) e = {number[static_cast<std::size_t>(e.a)], number[static_cast<std::size_t>(e.b)]};
    std::sort(free.begin(), free.end(), [](const TrailEdge& x, const TrailEdge& y) {
        return std::max(x.a, x.b) != std::max(y.a, y.b) ? std::max(x.a, x.b) < std::max(y.a, y.b)
                                                        : std::min(x.a, x.b) < std::min(y.a, y.b);
    });
    std::vector<int> loopsAt(static_cast<std::size_t>(m), 0);
    std::vector<int> freeDegree(static_cast<std::size_t>(m), 0);
    for (int v = 0; v < junctions; ++v)
        if (number[static_cast<std::size_t>(v)] >= 0) loopsAt[static_cast<std::size_t>(number[static_cast<std::size_t>(v)])] = loops[static_cast<std::size_t>(v)];
    for (const TrailEdge& e : free) {
        ++freeDegree[static_cast<std::size_t>(e.a)];
        ++freeDegree[static_cast<std::size_t>(e.b)];
    }
    // A stroke with two ends is a closed one through a tube from its end back to its start.
    std::vector<TrailEdge> fixed;
    if (!circuit) fixed.push_back({number[static_cast<std::size_t>(end)], 0});
    // The trees must stay below the prime: at most the product of the junctions' exits.
    Wide bound = 1;
    for (int v = 0; v < m; ++v) {
        bound *= static_cast<Wide>(freeDegree[static_cast<std::size_t>(v)] + 1);
        if (bound >= kPrime) return std::nullopt;
    }

    Orientations orientations(m, std::move(free), std::move(fixed), std::move(loopsAt), 0, circuit, budget);
    std::optional<Wide> total = orientations.sum();
    if (!total) return std::nullopt;
    for (int k = 0; k < doubled; ++k) {
        *total *= 2;
        if (*total > kMaxCount) return std::nullopt;
    }
    return static_cast<std::uint64_t>(*total);
}

}  // namespace qs::author
