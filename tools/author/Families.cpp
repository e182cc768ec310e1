// The generated families. Each maker draws one figure from the generator and a size share
// (0: the smallest of the family, 1: the largest); `generateFigure` tries several and keeps the
// one whose rating is nearest the target.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "content/FigureCheck.h"
#include "tools/author/Figures.h"
#include "tools/author/Rating.h"
#include "tools/author/Shapes.h"

namespace qs::author {

namespace {

const char* const kCount[] = {"", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", "Eleven", "Twelve"};

std::string count(int k) { return k >= 0 && k <= 12 ? kCount[k] : std::to_string(k); }

int pick(Random& r, float share, int lo, int hi) {
    int centre = lo + static_cast<int>(std::round(share * (hi - lo)));
    return std::clamp(centre + r.range(-1, 1), lo, hi);
}

std::vector<Vec2> every(const std::vector<Vec2>& corners, int step) {
    std::vector<Vec2> out;
    int k = static_cast<int>(corners.size());
    for (int i = 0; i < k; ++i) out.push_back(corners[static_cast<std::size_t>((i * step) % k)]);
    return out;
}

PathSet polygonsAndStars(Random& r, float s) {
    int k = pick(r, s, 5, 11);
    std::vector<Vec2> outer = polygon(k, 1);
    int style = r.range(0, 3);
    if (style == 0) {
        // A star polygon; from seven points on it may skip three.
        int step = (k >= 7 && r.coin()) ? 3 : 2;
        if (std::gcd(k, step) != 1) step = step == 2 ? 3 : 2;
        bool ring = s > 0.45f || r.coin(0.3f);
        PathSet ps(count(k) + "-point star" + (ring ? " in a ring" : "") + (step == 3 ? ", wide" : ""));
        if (std::gcd(k, step) == 1) {
            ps.line(every(outer, step), true);
        } else {
            for (int i = 0; i < k; ++i) ps.line({outer[static_cast<std::size_t>(i)], outer[static_cast<std::size_t>((i + 2) % k)]});
        }
        if (ring) ps.line(outer, true);
        return ps;
    }
    if (style == 1) {
        // Two polygons, one turned inside the other, joined by a zigzag.
        PathSet ps(count(k) + "-sided crown");
        std::vector<Vec2> inner = polygon(k, 0.5f, 90 + 180.0f / k);
        ps.line(outer, true).line(inner, true);
        for (int i = 0; i < k; ++i) {
            ps.line({outer[static_cast<std::size_t>(i)], inner[static_cast<std::size_t>(i)]});
            ps.line({outer[static_cast<std::size_t>((i + 1) % k)], inner[static_cast<std::size_t>(i)]});
        }
        return ps;
    }
    if (style == 2) {
        // A star inside a circle through its points.
        int kk = std::min(k, 7);
        PathSet ps(count(kk) + "-point seal");
        std::vector<Vec2> pts = polygon(kk, 1);
        ps.line(every(pts, 2), true);
        ps.circle({0, 0}, 1);
        return ps;
    }
    // A polygon with its corners (or every other one) joined to the centre: a wheel.
    const int step = s < 0.5f ? 2 : 1;
    const int spokes = (k + step - 1) / step;
    PathSet ps(count(k) + "-sided wheel of " + count(spokes) + " spokes");
    ps.line(outer, true);
    for (int i = 0; i < k; i += step) ps.line({{0, 0}, outer[static_cast<std::size_t>(i)]});
    return ps;
}

PathSet grids(Random& r, float s) {
    int cols = pick(r, s, 2, 5), rows = pick(r, s, 2, 6);
    int style = r.range(0, 2);
    PathSet ps(style == 0 ? "Grid of " + std::to_string(cols) + " by " + std::to_string(rows)
                          : style == 1 ? "Lattice of " + std::to_string(cols) + " by " + std::to_string(rows)
                                       : "Tiles of " + std::to_string(cols) + " by " + std::to_string(rows));
    for (int y = 0; y <= rows; ++y) ps.line({{0, static_cast<float>(y)}, {static_cast<float>(cols), static_cast<float>(y)}});
    for (int x = 0; x <= cols; ++x) ps.line({{static_cast<float>(x), 0}, {static_cast<float>(x), static_cast<float>(rows)}});
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (style == 1 && (x + y) % 2 == 0) ps.line({{fx, fy}, {fx + 1, fy + 1}});
            if (style == 1 && (x + y) % 2 == 1) ps.line({{fx + 1, fy}, {fx, fy + 1}});
            if (style == 2 && r.coin(0.35f + 0.3f * s)) ps.line({{fx + 0.5f, fy}, {fx + 1, fy + 0.5f}, {fx + 0.5f, fy + 1}, {fx, fy + 0.5f}}, true);
        }
    }
    return ps;
}

PathSet flowers(Random& r, float s) {
    int style = r.range(0, 2);
    if (style == 0) {
        // Petals round a centre, each leaving it and coming back.
        // Past eight petals their tips crowd the heart.
        int k = pick(r, s, 3, 8);
        bool centre = s > 0.4f, stem = r.coin();
        PathSet ps(count(k) + "-petal " + (stem ? "flower" : "bloom") + (centre ? " with a heart" : ""));
        for (int i = 0; i < k; ++i) {
            float a = 90 + 360.0f * i / k, w = 150.0f / k;
            ps.curve({{0, 0}, polar(0.55f, a - w), polar(1, a), polar(0.55f, a + w), {0, 0}});
        }
        if (centre) ps.circle({0, 0}, 0.55f);
        if (stem) ps.curve({{0, -0.55f}, {0.1f, -1.2f}, {0, -1.8f}});
        return ps;
    }
    if (style == 1) {
        // Circles through a common centre.
        int k = pick(r, s, 3, 6);
        bool rim = s > 0.6f;
        PathSet ps("Rosette of " + count(k) + (rim ? " in a rim" : ""));
        for (int i = 0; i < k; ++i) ps.circle(polar(0.5f, 90 + 360.0f * i / k), 0.5f);
        if (rim) ps.circle({0, 0}, 1);
        return ps;
    }
    // A ring of petals between two circles.
    int k = pick(r, s, 4, 8);
    PathSet ps("Daisy of " + count(k));
    ps.circle({0, 0}, 0.4f);
    for (int i = 0; i < k; ++i) {
        float a = 90 + 360.0f * i / k, w = 110.0f / k;
        ps.curve({polar(0.4f, a - w), polar(0.8f, a - w * 0.6f), polar(1, a), polar(0.8f, a + w * 0.6f), polar(0.4f, a + w)});
    }
    return ps;
}

PathSet loops(Random& r, float s) {
    int style = r.range(0, 2);
    if (style == 0) {
        int k = pick(r, s, 2, 6);
        bool upright = r.coin();
        PathSet ps((upright ? "Column of " : "Chain of ") + count(k));
        for (int i = 0; i < k; ++i) {
            Vec2 c{i * 1.3f, 0};
            ps.circle(upright ? Vec2{0, c.x} : c, 0.8f);
        }
        return ps;
    }
    if (style == 1) {
        int k = pick(r, s, 3, 8);
        PathSet ps("Ring of " + count(k) + " loops");
        for (int i = 0; i < k; ++i) ps.circle(polar(0.75f, 90 + 360.0f * i / k), 0.5f);
        return ps;
    }
    // Rings in two rows.
    int top = pick(r, s, 2, 5);
    PathSet ps("Rings of " + count(2 * top - 1));
    for (int i = 0; i < top; ++i) ps.circle({i * 1.2f, 0}, 0.62f);
    for (int i = 0; i + 1 < top; ++i) ps.circle({i * 1.2f + 0.6f, -0.55f}, 0.62f);
    return ps;
}

std::vector<Vec2> wave(float x0, float x1, float y, float amplitude, float cycles, float phase) {
    std::vector<Vec2> out;
    const int n = 96;
    for (int i = 0; i <= n; ++i) {
        float t = static_cast<float>(i) / n;
        out.push_back({x0 + (x1 - x0) * t, y + amplitude * std::sin(2 * kPiF * (cycles * t) + phase)});
    }
    return out;
}

// A closed curve traced by two waves at right angles, crossing itself wherever it passes again.
PathSet harmonic(int a, int b, float phase) {
    PathSet ps("Figure of " + count(a) + " and " + count(b));
    std::vector<Vec2> pts;
    const int n = 240;
    for (int i = 0; i < n; ++i) {
        float t = 2 * kPiF * i / n;
        pts.push_back({std::sin(a * t + phase), std::sin(b * t)});
    }
    ps.paths().push_back({pts, true, true});
    return ps;
}

// A spring seen from the side: a line rolling loops along itself.
PathSet coil(int loops, float tightness) {
    PathSet ps("Spring of " + count(loops) + " loops");
    std::vector<Vec2> pts;
    const int n = 60 * loops;
    for (int i = 0; i <= n; ++i) {
        float t = 2 * kPiF * loops * i / n + kPiF;
        pts.push_back({t - tightness * std::sin(t), -tightness * std::cos(t)});
    }
    ps.paths().push_back({pts, true, false});
    return ps;
}

PathSet waves(Random& r, float s) {
    int style = r.range(0, 4);
    if (style == 3) return coil(pick(r, s, 2, 6), r.uniform(1.8f, 2.4f));
    if (style == 4) {
        static const int kRatios[][2] = {{1, 2}, {2, 3}, {3, 2}, {1, 3}, {3, 4}, {2, 5}, {4, 3}, {3, 5}};
        int k = std::clamp(static_cast<int>(s * 8) + r.range(-1, 1), 0, 7);
        return harmonic(kRatios[k][0], kRatios[k][1], kPiF / (2.0f * kRatios[k][1]) + 0.3f);
    }
    float cycles = 0.5f * pick(r, s, 2, 5);
    if (style == 0) {
        // Two waves in opposite phase between two posts.
        PathSet ps("Braid of " + count(static_cast<int>(cycles * 2)) + " half turns" + (s > 0.5f ? " in a frame" : ""));
        ps.paths().push_back({wave(0, 3, 0, 0.6f, cycles, 0), true, false});
        ps.paths().push_back({wave(0, 3, 0, 0.6f, cycles, kPiF), true, false});
        ps.line({{0, -1}, {0, 1}}).line({{3, -1}, {3, 1}});
        if (s > 0.5f) ps.line({{0, 1}, {3, 1}}).line({{0, -1}, {3, -1}});
        return ps;
    }
    if (style == 1) {
        // Waves stacked inside a frame.
        int k = pick(r, s, 2, 5);
        PathSet ps(count(k) + " waves of " + count(static_cast<int>(cycles * 2)) + " crests");
        for (int i = 0; i < k; ++i) ps.paths().push_back({wave(0, 2.4f, i * 0.9f, 0.3f, cycles, 0), true, false});
        ps.line({{0, -0.6f}, {2.4f, -0.6f}, {2.4f, (k - 1) * 0.9f + 0.6f}, {0, (k - 1) * 0.9f + 0.6f}}, true);
        return ps;
    }
    // A wave crossing a circle.
    PathSet ps("Ring on a wave of " + count(static_cast<int>(cycles * 2)) + " crests");
    ps.circle({0, 0}, 1);
    ps.paths().push_back({wave(-1.6f, 1.6f, 0, 0.5f, cycles, 0), true, false});
    ps.line({{-1.6f, -1.2f}, {-1.6f, 1.2f}}).line({{1.6f, -1.2f}, {1.6f, 1.2f}});
    return ps;
}

// Letters and signs drawn with lines and arcs, each in a frame that ties them into one stroke.
PathSet letters(Random& r, float s) {
    static const char* const kNames[] = {"A", "B", "E", "H", "M", "N", "R", "W", "Z", "Plus", "Hash", "Arrow"};
    int which = r.range(0, 11);
    const bool ring = s > 0.55f;
    PathSet ps((which < 9 ? std::string("Letter ") + kNames[which] : std::string(kNames[which])) +
               (ring ? " in a frame and a ring" : " in a frame"));
    switch (which) {
        case 0: ps.line({{-0.6f, -1}, {0, 1}, {0.6f, -1}}).line({{-0.3f, 0}, {0.3f, 0}}); break;
        case 1:
            ps.line({{-0.5f, -1}, {-0.5f, 1}}).line({{-0.5f, 0}, {0.2f, 0}});
            ps.curve({{-0.5f, 1}, {0.3f, 0.95f}, {0.45f, 0.5f}, {0.2f, 0}});
            ps.curve({{0.2f, 0}, {0.6f, -0.5f}, {0.3f, -0.95f}, {-0.5f, -1}});
            break;
        case 2: ps.line({{0.5f, 1}, {-0.5f, 1}, {-0.5f, -1}, {0.5f, -1}}).line({{-0.5f, 0}, {0.3f, 0}}); break;
        case 3: ps.line({{-0.5f, -1}, {-0.5f, 1}}).line({{0.5f, -1}, {0.5f, 1}}).line({{-0.5f, 0}, {0.5f, 0}}); break;
        case 4: ps.line({{-0.7f, -1}, {-0.7f, 1}, {0, -0.2f}, {0.7f, 1}, {0.7f, -1}}); break;
        case 5: ps.line({{-0.5f, -1}, {-0.5f, 1}, {0.5f, -1}, {0.5f, 1}}); break;
        case 6:
            ps.line({{-0.5f, -1}, {-0.5f, 1}}).line({{-0.5f, 0}, {0.6f, -1}});
            ps.curve({{-0.5f, 1}, {0.4f, 0.9f}, {0.45f, 0.1f}, {-0.5f, 0}});
            break;
        case 7: ps.line({{-0.8f, 1}, {-0.4f, -1}, {0, 0.6f}, {0.4f, -1}, {0.8f, 1}}); break;
        case 8: ps.line({{-0.5f, 1}, {0.5f, 1}, {-0.5f, -1}, {0.5f, -1}}); break;
        case 9: ps.line({{0, -0.7f}, {0, 0.7f}}).line({{-0.7f, 0}, {0.7f, 0}}); break;
        case 10:
            ps.line({{-0.3f, -1}, {-0.3f, 1}}).line({{0.3f, -1}, {0.3f, 1}});
            ps.line({{-1, -0.3f}, {1, -0.3f}}).line({{-1, 0.3f}, {1, 0.3f}});
            break;
        default: ps.line({{0, -1}, {0, 1}}).line({{-0.55f, 0.4f}, {0, 1}, {0.55f, 0.4f}}); break;
    }
    // The frame meets the letter's top and bottom, so the two are one figure; harder ones add
    // a ring through the frame's corners.
    ps.line({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true);
    if (ring) ps.circle({0, 0}, 1.3f);
    return ps;
}

PathSet webs(Random& r, float s) {
    // An even number of spokes, full inner rings and every other arc of the outer ring: every
    // junction is then even, and the web keeps its symmetry.
    // Ten spokes or four rings meet too tightly at the hub to read.
    int spokes = 2 * pick(r, s, 2, 4), rings = pick(r, s, 1, spokes > 6 ? 2 : 3);
    bool round = r.coin();
    PathSet ps(std::string(round ? "Round web" : "Web") + " of " + count(spokes) + " spokes, " + count(rings) + (rings > 1 ? " rings" : " ring"));
    for (int i = 0; i < spokes; ++i) ps.line({{0, 0}, polar(1, 90 + 360.0f * i / spokes)});
    for (int k = 1; k <= rings; ++k) {
        float rad = static_cast<float>(k) / (rings + 1);
        if (round)
            ps.circle({0, 0}, rad);
        else
            ps.line(polygon(spokes, rad), true);
    }
    for (int i = 0; i < spokes; i += 2) {
        float a = 90 + 360.0f * i / spokes, b = 90 + 360.0f * (i + 1) / spokes;
        if (round)
            ps.arc({0, 0}, 1, a, b);
        else
            ps.line({polar(1, a), polar(1, b)});
    }
    return ps;
}

using Maker = PathSet (*)(Random&, float);

const std::map<std::string, Maker>& makers() {
    static const std::map<std::string, Maker> m = {
        {"polygons", polygonsAndStars}, {"grids", grids},     {"flowers", flowers}, {"loops", loops},
        {"waves", waves},               {"letters", letters}, {"webs", webs},
    };
    return m;
}

}  // namespace

std::vector<std::string> familyNames() {
    std::vector<std::string> out;
    for (const auto& [name, maker] : makers()) out.push_back(name);
    return out;
}

std::optional<LevelData> generateFigure(const std::string& family, std::uint64_t seed, double difficulty, std::string* why,
                                       int attempts) {
    auto it = makers().find(family);
    if (it == makers().end()) {
        if (why) *why = "no such family";
        return std::nullopt;
    }
    Random r(seed);
    std::optional<LevelData> best;
    double bestGap = 1e9;
    std::string lastWhy = "no candidate worked";
    // A seed whose figures all fail keeps drawing, up to three times as many.
    for (int attempt = 0; attempt < attempts || (!best && attempt < 3 * attempts); ++attempt) {
        // Sizes around the one the target suggests, so the rating can be matched either way.
        float s = std::clamp(static_cast<float>(difficulty / 10.0) + r.uniform(-0.25f, 0.25f), 0.0f, 1.0f);
        PathSet paths = it->second(r, s);
        BuildOptions o;
        o.prune = r.next() | 1;
        o.fill = r.uniform(0.85f, 1.0f);
        std::string w;
        std::optional<LevelData> level = buildFigure(paths, o, &w);
        if (!level) {
            lastWhy = paths.title() + ": " + w;
            continue;
        }
        if (level->tubes.size() > 48) continue;
        double gap = std::fabs(rateFigure(*level).score - difficulty);
        if (gap < bestGap) {
            bestGap = gap;
            best = std::move(level);
        }
    }
    if (!best && why) *why = lastWhy;
    if (best) {
        best->made = {"", family, seed, static_cast<float>(difficulty)};
        // Lattices of one size differ in the diagonals pruning left: the forks tell them apart.
        if (best->title.rfind("Lattice", 0) == 0) {
            int forks = 0;
            for (const Junction& j : findJunctions(*best)) forks += j.degree() >= 3;
            best->title += ", " + count(forks) + " forks";
        }
    }
    return best;
}

}  // namespace qs::author
