#include "tools/author/Figures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>

#include "content/FigureCheck.h"
#include "tools/author/Check.h"
#include "tools/author/Readability.h"

namespace qs::author {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMergeShare = 0.02f;

Vec2 lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
float dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
Vec3 to3(Vec2 p) { return {p.x, p.y, 0}; }

// A dense polyline of the centripetal Catmull-Rom curve through the points, each point kept
// exactly (so another path can end on it), 16 pieces per span.
std::vector<Vec2> sampleCurve(const std::vector<Vec2>& points, bool closed) {
    const int n = static_cast<int>(points.size());
    if (n < 2) return points;
    auto at = [&](int k) {
        if (closed) return points[static_cast<std::size_t>(((k % n) + n) % n)];
        if (k < 0) return points[0] * 2.0f - points[1];  // mirrored phantom ends
        if (k >= n) return points[static_cast<std::size_t>(n - 1)] * 2.0f - points[static_cast<std::size_t>(n - 2)];
        return points[static_cast<std::size_t>(k)];
    };
    std::vector<Vec2> out;
    const int spans = closed ? n : n - 1;
    for (int k = 0; k < spans; ++k) {
        Vec2 p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        auto knot = [](Vec2 a, Vec2 b) { return std::max(1e-4f, std::sqrt(std::hypot(b.x - a.x, b.y - a.y))); };
        float t0 = 0, t1 = knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
        for (int i = 0; i < 16; ++i) {
            float t = t1 + (t2 - t1) * i / 16.0f;
            auto mix = [](Vec2 a, Vec2 b, float ta, float tb, float tt) { return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta)); };
            Vec2 a1 = mix(p0, p1, t0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
            Vec2 b1 = mix(a1, a2, t0, t2, t), b2 = mix(a2, a3, t1, t3, t);
            out.push_back(i == 0 ? p1 : mix(b1, b2, t1, t2, t));
        }
    }
    if (!closed) out.push_back(points.back());
    return out;
}

// ------------------------------------------------------------------ splitting paths into pieces

// A place along a path: segment index plus the share of that segment.
struct Cut {
    double at = 0;
    Vec2 point;
};

struct Piece {
    std::vector<Vec2> points;
    bool curved = false;
    bool loop = false;  // its two ends are one node and it is a whole closed path
    int a = -1, b = -1;  // nodes at its ends
};

struct Graph {
    std::vector<Vec2> nodes;
    std::vector<Piece> pieces;
};

std::optional<std::pair<double, double>> crossing(Vec2 p, Vec2 p2, Vec2 q, Vec2 q2) {
    Vec2 r{p2.x - p.x, p2.y - p.y}, s{q2.x - q.x, q2.y - q.y};
    double den = static_cast<double>(r.x) * s.y - static_cast<double>(r.y) * s.x;
    if (std::fabs(den) < 1e-12) return std::nullopt;
    Vec2 d{q.x - p.x, q.y - p.y};
    double t = (static_cast<double>(d.x) * s.y - static_cast<double>(d.y) * s.x) / den;
    double u = (static_cast<double>(d.x) * r.y - static_cast<double>(d.y) * r.x) / den;
    const double e = 1e-9;
    if (t < -e || t > 1 + e || u < -e || u > 1 + e) return std::nullopt;
    return std::make_pair(std::clamp(t, 0.0, 1.0), std::clamp(u, 0.0, 1.0));
}

double nearestOnSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab{b.x - a.x, b.y - a.y};
    double len2 = static_cast<double>(ab.x) * ab.x + static_cast<double>(ab.y) * ab.y;
    if (len2 <= 0) return 0;
    return std::clamp(((p.x - a.x) * static_cast<double>(ab.x) + (p.y - a.y) * static_cast<double>(ab.y)) / len2, 0.0, 1.0);
}

float polyLength(const std::vector<Vec2>& pts) {
    float s = 0;
    for (std::size_t k = 1; k < pts.size(); ++k) s += dist(pts[k - 1], pts[k]);
    return s;
}

Graph split(const std::vector<PathSet::Path>& paths, float eps) {
    // Segments of every path, closed ones wrapping round.
    struct Seg {
        int path;
        int index;
        Vec2 a, b;
    };
    std::vector<std::vector<Seg>> segs(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& pts = paths[i].points;
        int n = static_cast<int>(pts.size());
        int count = paths[i].closed ? n : n - 1;
        for (int k = 0; k < count; ++k) segs[i].push_back({static_cast<int>(i), k, pts[static_cast<std::size_t>(k)], pts[static_cast<std::size_t>((k + 1) % n)]});
    }
    std::vector<std::vector<Cut>> cuts(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i].closed && !paths[i].points.empty()) {
            cuts[i].push_back({0, paths[i].points.front()});
            cuts[i].push_back({static_cast<double>(segs[i].size()), paths[i].points.back()});
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = i; j < paths.size(); ++j) {
            for (const Seg& s : segs[i]) {
                for (const Seg& t : segs[j]) {
                    if (i == j) {
                        // A path crossing itself; neighbouring segments share a point, not a crossing.
                        int gap = std::abs(s.index - t.index);
                        int n = static_cast<int>(segs[i].size());
                        if (gap <= 1 || (paths[i].closed && gap == n - 1)) continue;
                        if (t.index < s.index) continue;
                    }
                    if (auto c = crossing(s.a, s.b, t.a, t.b)) {
                        Vec2 p = lerp(s.a, s.b, static_cast<float>(c->first));
                        cuts[i].push_back({s.index + c->first, p});
                        cuts[j].push_back({t.index + c->second, p});
                    }
                }
            }
        }
    }
    // Open ends resting on another path (a T), within eps, cut that path too: once for each run of
    // neighbouring segments that pass within eps, where the path comes nearest. A cut at each of
    // them would leave the piece beginning at the run's far edge, its first segment off the curve.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].closed || paths[i].points.size() < 2) continue;
        for (Vec2 end : {paths[i].points.front(), paths[i].points.back()}) {
            for (std::size_t j = 0; j < paths.size(); ++j) {
                std::vector<Cut> runs;
                std::vector<float> gaps;  // how near each run's cut comes
                int lastIndex = -2;
                for (const Seg& t : segs[j]) {
                    double u = nearestOnSegment(end, t.a, t.b);
                    float d = dist(lerp(t.a, t.b, static_cast<float>(u)), end);
                    if (d >= eps) continue;
                    if (t.index != lastIndex + 1) {
                        runs.push_back({t.index + u, end});
                        gaps.push_back(d);
                    } else if (d < gaps.back()) {
                        runs.back() = {t.index + u, end};
                        gaps.back() = d;
                    }
                    lastIndex = t.index;
                }
                // On a closed path a run through its last segment goes on into its first.
                const bool wraps = paths[j].closed && runs.size() > 1 && runs.front().at < 1 &&
                                   lastIndex == static_cast<int>(segs[j].size()) - 1;
                if (wraps) {
                    if (gaps.back() < gaps.front()) runs.front() = runs.back();
                    runs.pop_back();
                }
                cuts[j].insert(cuts[j].end(), runs.begin(), runs.end());
            }
        }
    }

    Graph g;
    auto nodeAt = [&](Vec2 p) {
        for (std::size_t k = 0; k < g.nodes.size(); ++k)
            if (dist(g.nodes[k], p) < eps) return static_cast<int>(k);
        g.nodes.push_back(p);
        return static_cast<int>(g.nodes.size()) - 1;
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const auto& pts = paths[i].points;
        const int n = static_cast<int>(pts.size());
        const double total = static_cast<double>(segs[i].size());
        std::vector<Cut>& c = cuts[i];
        std::sort(c.begin(), c.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
        // Cuts at one place are one cut.
        std::vector<Cut> u;
        // A place met twice further along (the path comes back to it) is a second cut.
        for (const Cut& k : c)
            if (u.empty() || k.at - u.back().at > 1e-6 || dist(u.back().point, k.point) >= eps) u.push_back(k);
        if (paths[i].closed && u.size() > 1 && u.front().at + total - u.back().at < 1e-6) u.pop_back();
        auto pointAt = [&](int k) { return pts[static_cast<std::size_t>(((k % n) + n) % n)]; };
        auto pieceBetween = [&](const Cut& from, double to, Vec2 toPoint) {
            Piece p;
            p.curved = paths[i].curved;
            p.points.push_back(from.point);
            for (int k = static_cast<int>(std::floor(from.at)) + 1; k < to; ++k) {
                if (k <= from.at) continue;
                p.points.push_back(pointAt(k));
            }
            p.points.push_back(toPoint);
            return p;
        };
        if (paths[i].closed && u.empty()) {
            Piece p;
            p.curved = paths[i].curved;
            p.loop = true;
            p.points = pts;
            p.points.push_back(pts.front());
            p.a = p.b = nodeAt(pts.front());
            g.pieces.push_back(p);
            continue;
        }
        std::size_t count = paths[i].closed ? u.size() : u.size() - 1;
        for (std::size_t k = 0; k < count; ++k) {
            const Cut& from = u[k];
            double to = k + 1 < u.size() ? u[k + 1].at : u.front().at + total;
            Vec2 toPoint = k + 1 < u.size() ? u[k + 1].point : u.front().point;
            Piece p = pieceBetween(from, to, toPoint);
            p.a = nodeAt(p.points.front());
            p.b = nodeAt(p.points.back());
            p.points.front() = g.nodes[static_cast<std::size_t>(p.a)];
            p.points.back() = g.nodes[static_cast<std::size_t>(p.b)];
            // Two cuts merged into one node leave a sliver between them, not a piece.
            if (p.a == p.b && polyLength(p.points) < 4 * eps) continue;
            if (p.points.size() >= 2) g.pieces.push_back(p);
        }
    }
    return g;
}

std::vector<int> degrees(const Graph& g) {
    std::vector<int> d(g.nodes.size(), 0);
    for (const Piece& p : g.pieces) {
        ++d[static_cast<std::size_t>(p.a)];
        ++d[static_cast<std::size_t>(p.b)];
    }
    return d;
}

bool connected(const Graph& g) {
    if (g.pieces.empty()) return false;
    std::vector<int> parent(g.nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    std::function<int(int)> find = [&](int i) { return parent[static_cast<std::size_t>(i)] == i ? i : parent[static_cast<std::size_t>(i)] = find(parent[static_cast<std::size_t>(i)]); };
    for (const Piece& p : g.pieces) parent[static_cast<std::size_t>(find(p.a))] = find(p.b);
    int root = find(g.pieces.front().a);
    for (const Piece& p : g.pieces)
        if (find(p.a) != root) return false;
    return true;
}

int oddCount(const Graph& g) {
    std::vector<int> d = degrees(g);
    return static_cast<int>(std::count_if(d.begin(), d.end(), [](int v) { return v % 2; }));
}

// Evenly spaced points along a dense polyline, ends kept exactly.
std::vector<Vec2> resample(const std::vector<Vec2>& pts, int count) {
    float total = polyLength(pts);
    std::vector<Vec2> out{pts.front()};
    float walked = 0;
    std::size_t k = 1;
    for (int i = 1; i < count - 1; ++i) {
        float want = total * i / (count - 1);
        while (k < pts.size() && walked + dist(pts[k - 1], pts[k]) < want) {
            walked += dist(pts[k - 1], pts[k]);
            ++k;
        }
        if (k >= pts.size()) break;
        float seg = dist(pts[k - 1], pts[k]);
        out.push_back(lerp(pts[k - 1], pts[k], seg > 0 ? (want - walked) / seg : 0));
    }
    out.push_back(pts.back());
    return out;
}

// The point a distance along a dense polyline from its first point.
Vec2 pointAlong(const std::vector<Vec2>& pts, float want) {
    float walked = 0;
    for (std::size_t k = 1; k < pts.size(); ++k) {
        float seg = dist(pts[k - 1], pts[k]);
        if (walked + seg >= want) return lerp(pts[k - 1], pts[k], seg > 0 ? (want - walked) / seg : 0);
        walked += seg;
    }
    return pts.back();
}

// A point `near` from a dense polyline's first point along the curve's direction there; the
// direction is a one-sided second-order difference, so it does not lean into the bend as a
// chord would.
Vec2 nearEnd(const std::vector<Vec2>& pts, float near) {
    Vec2 p0 = pts.front(), p1 = pointAlong(pts, near), p2 = pointAlong(pts, 2 * near);
    Vec2 d = p1 * 4.0f - p2 - p0 * 3.0f;
    float len = std::hypot(d.x, d.y);
    if (len < 1e-6f) return p1;
    return p0 + d * (near / len);
}

// Drops interior points of a polyline that lie on the line through their neighbours.
std::vector<Vec2> simplify(const std::vector<Vec2>& pts) {
    std::vector<Vec2> out{pts.front()};
    for (std::size_t k = 1; k + 1 < pts.size(); ++k) {
        Vec2 a = out.back(), b = pts[k], c = pts[k + 1];
        float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(cross) > 1e-5f * (1 + dist(a, c)) && dist(a, b) > 1e-5f) out.push_back(b);
    }
    out.push_back(pts.back());
    return out;
}

// Takes pieces away between junctions of odd degree, in an order the seed shuffles, while the
// figure stays joined, until it can be drawn in one stroke (or no such piece is left).
void prune(Graph& g, std::uint64_t seed) {
    std::uint64_t state = seed;
    auto next = [&]() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    while (oddCount(g) > 2) {
        std::vector<int> d = degrees(g);
        std::vector<std::size_t> candidates;
        for (std::size_t k = 0; k < g.pieces.size(); ++k) {
            const Piece& p = g.pieces[k];
            if (p.a != p.b && d[static_cast<std::size_t>(p.a)] % 2 && d[static_cast<std::size_t>(p.b)] % 2) candidates.push_back(k);
        }
        for (std::size_t k = candidates.size(); k > 1; --k) std::swap(candidates[k - 1], candidates[next() % k]);
        bool removed = false;
        for (std::size_t k : candidates) {
            Graph trial = g;
            trial.pieces.erase(trial.pieces.begin() + static_cast<std::ptrdiff_t>(k));
            // A node left with no piece is gone from the figure, which is fine.
            if (!connected(trial)) continue;
            g = std::move(trial);
            removed = true;
            break;
        }
        if (!removed) return;
    }
}

LevelData toLevel(const Graph& g, const std::string& title, const BuildOptions& o) {
    // Size of the drawing, for the spacing of curve points.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Piece& p : g.pieces) {
        for (Vec2 q : p.points) {
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        }
    }
    const float size = std::max(maxX - minX, maxY - minY);
    const float spacing = size / 9;
    LevelData level;
    level.title = title;
    for (const Piece& p : g.pieces) {
        TubeData t;
        t.radius = o.radius;
        if (p.curved) {
            t.kind = SplineKind::CatmullRom;
            int count = std::max(3, static_cast<int>(std::ceil(polyLength(p.points) / spacing)) + 1);
            std::vector<Vec2> pts = resample(p.points, p.loop ? std::max(count, 6) : count);
            if (!p.loop) {
                // The game leaves a curve's end along the chord to its next point, so a point close
                // to each end pins the end to the drawn curve's own direction: two arcs of one
                // ring meet along one tangent instead of at a corner.
                float length = polyLength(p.points), near = std::min(spacing * 0.08f, length / 8);
                std::vector<Vec2> back(p.points.rbegin(), p.points.rend());
                pts.insert(pts.begin() + 1, nearEnd(p.points, near));
                pts.insert(pts.end() - 1, nearEnd(back, near));
            }
            if (p.loop) {
                pts.pop_back();  // a closed tube repeats its first point by itself
                t.closed = true;
            }
            for (Vec2 q : pts) t.points.push_back(to3(q));
        } else {
            t.kind = SplineKind::Linear;
            std::vector<Vec2> pts = simplify(p.points);
            if (p.loop) {
                pts.pop_back();
                t.closed = true;
            }
            for (Vec2 q : pts) t.points.push_back(to3(q));
        }
        level.tubes.push_back(std::move(t));
    }
    // Screen layout: as large as the free region allows (radius apart), then as asked.
    float w = 2 * kViewHalfWidth - 2 * o.radius - 0.16f, h = kViewTop - kViewBottom - 2 * o.radius - 0.16f;
    float bMinX = 1e9f, bMaxX = -1e9f, bMinY = 1e9f, bMaxY = -1e9f;
    for (const TubeData& t : level.tubes) {
        for (Vec3 q : sampleTube(t, size / 200)) {
            bMinX = std::min(bMinX, q.x), bMaxX = std::max(bMaxX, q.x);
            bMinY = std::min(bMinY, q.y), bMaxY = std::max(bMaxY, q.y);
        }
    }
    float scale = o.fill * std::min(w / std::max(1e-4f, bMaxX - bMinX), h / std::max(1e-4f, bMaxY - bMinY));
    float cx = (bMinX + bMaxX) / 2, cy = (bMinY + bMaxY) / 2, ty = (kViewBottom + kViewTop) / 2;
    for (TubeData& t : level.tubes) {
        for (Vec3& q : t.points) {
            q.x = std::round((q.x - cx) * scale * 1000) / 1000;
            q.y = std::round((ty + (q.y - cy) * scale) * 1000) / 1000;
        }
    }
    assignNeighbours(level);
    return level;
}

}  // namespace

// ------------------------------------------------------------------ path set

PathSet& PathSet::line(std::vector<Vec2> points, bool closed) {
    paths_.push_back({std::move(points), false, closed});
    return *this;
}

PathSet& PathSet::curve(std::vector<Vec2> points, bool closed) {
    paths_.push_back({sampleCurve(points, closed), true, closed});
    return *this;
}

PathSet& PathSet::circle(Vec2 c, float r) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 192; ++i) {
        float a = 2 * kPi * i / 192;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    paths_.push_back({pts, true, true});
    return *this;
}

PathSet& PathSet::arc(Vec2 c, float r, float a0, float a1) {
    std::vector<Vec2> pts;
    int count = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 4));
    for (int i = 0; i <= count; ++i) {
        float a = (a0 + (a1 - a0) * i / count) * kPi / 180;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    paths_.push_back({pts, true, false});
    return *this;
}

std::vector<std::string> crowding(const LevelData& level) {
    std::vector<std::string> out;
    for (const FigureProblem& p : readabilityProblems(level)) out.push_back(p.what);
    return out;
}

std::optional<LevelData> buildFigure(const PathSet& paths, const BuildOptions& options, std::string* why) {
    auto fail = [&](const std::string& w) -> std::optional<LevelData> {
        if (why) *why = w;
        return std::nullopt;
    };
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& p : paths.paths()) {
        for (Vec2 q : p.points) {
            minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
        }
    }
    if (minX > maxX) return fail("nothing drawn");
    // Crossings and ends closer than this share of the drawing are one node: two crossings a
    // hair apart would leave a piece too short to see and ends too close to tell apart.
    Graph g = split(paths.paths(), std::max(maxX - minX, maxY - minY) * kMergeShare);
    if (!connected(g)) return fail("the paths are not all joined");
    if (options.prune) prune(g, options.prune);
    if (int odd = oddCount(g); odd > 2 && !options.draft) return fail(std::to_string(odd) + " junctions of odd degree");
    LevelData level = toLevel(g, paths.title(), options);
    if (options.draft) {
        if (why) {
            why->clear();
            for (const std::string& c : crowding(level)) *why += c + "\n";
        }
        std::string ignored;
        writeHint(level, &ignored);
        return level;
    }
    std::vector<FigureProblem> problems = checkFigure(level);
    for (const FigureProblem& p : problems) {
        if (p.field == "hint") continue;  // written below
        return fail(p.field + ": " + p.what);
    }
    std::vector<std::string> crowded = crowding(level);
    if (!crowded.empty()) return fail(crowded.front());
    std::string reason;
    if (!writeHint(level, &reason)) return fail(reason);
    return level;
}


}  // namespace qs::author
