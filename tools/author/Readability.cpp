#include "tools/author/Readability.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace qs::author {

namespace {

// A tube as evenly spaced points with the length walked to each.
struct Track {
    std::vector<Vec3> points;
    std::vector<float> at;
    float length = 0;
    bool cyclic = false;  // a closed tube: lengths wrap round
    float minX = 0, maxX = 0, minY = 0, maxY = 0;

    // The point `s` along the track, clamped to the ends of an open one.
    Vec3 pointAt(float s) const {
        if (cyclic) s = std::fmod(std::fmod(s, length) + length, length);
        s = std::clamp(s, 0.0f, length);
        std::size_t k = static_cast<std::size_t>(std::upper_bound(at.begin(), at.end(), s) - at.begin());
        if (k == 0) return points.front();
        if (k >= points.size()) return points.back();
        float span = at[k] - at[k - 1];
        float t = span > 0 ? (s - at[k - 1]) / span : 0;
        Vec3 a = points[k - 1], b = points[k];
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // How far apart two places are along the track.
    float between(std::size_t i, std::size_t j) const {
        float d = std::fabs(at[i] - at[j]);
        return cyclic ? std::min(d, length - d) : d;
    }
};

Track track(const TubeData& tube) {
    Track t;
    t.points = sampleTube(tube, 0.04f);
    t.cyclic = tube.closed;
    if (t.cyclic && t.points.size() > 1 && distance(t.points.front(), t.points.back()) < 1e-4f) t.points.pop_back();
    t.at.push_back(0);
    for (std::size_t k = 1; k < t.points.size(); ++k) t.at.push_back(t.at.back() + distance(t.points[k - 1], t.points[k]));
    t.length = t.at.back() + (t.cyclic && t.points.size() > 1 ? distance(t.points.back(), t.points.front()) : 0);
    t.minX = t.maxX = t.points.front().x;
    t.minY = t.maxY = t.points.front().y;
    for (Vec3 p : t.points) {
        t.minX = std::min(t.minX, p.x), t.maxX = std::max(t.maxX, p.x);
        t.minY = std::min(t.minY, p.y), t.maxY = std::max(t.maxY, p.y);
    }
    return t;
}

std::string where(Vec3 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

std::string tubeField(std::size_t t) { return "tubes[" + std::to_string(t) + "]"; }

// The disc round a junction where the tubes meeting there may overlap, as a multiple of the
// distance two tubes must keep: tubes that part at less than about 40 degrees are still one band
// when they leave it.
constexpr float kJunctionZone = 1.5f;
// Along one tube, places this many times the kept distance apart (along the tube) must be that
// far apart on the screen too: a corner sharper than about 30 degrees, a hairpin or a track that
// comes back beside itself fails, a plain sharp corner does not.
constexpr float kSelfReach = 4.0f;
// A tube turning back through more than this over a window of the kept distance runs back over
// its own track.
constexpr float kDoubleBackCos = -0.866f;  // 150 degrees

}  // namespace

std::vector<FigureProblem> readabilityProblems(const LevelData& level) {
    std::vector<FigureProblem> out;
    const std::size_t n = level.tubes.size();
    if (n == 0) return out;
    const std::vector<Junction> junctions = findJunctions(level);
    std::vector<std::vector<std::size_t>> junctionsOf(n);
    for (std::size_t j = 0; j < junctions.size(); ++j) {
        for (const TubeEnd& e : junctions[j].ends) {
            auto& list = junctionsOf[static_cast<std::size_t>(e.tube)];
            if (std::find(list.begin(), list.end(), j) == list.end()) list.push_back(j);
        }
    }
    std::vector<Track> tracks;
    for (const TubeData& t : level.tubes) tracks.push_back(track(t));

    // The junction at each end of each tube.
    std::vector<std::array<std::size_t, 2>> endJunction(n, {junctions.size(), junctions.size()});
    for (std::size_t j = 0; j < junctions.size(); ++j)
        for (const TubeEnd& e : junctions[j].ends) endJunction[static_cast<std::size_t>(e.tube)][static_cast<std::size_t>(e.end)] = j;
    // How far along a tube from its end its junction's disc reaches: half of a short tube.
    auto reach = [&](std::size_t t, float apart) { return std::min(kJunctionZone * apart, tracks[t].length / 2); };
    // Whether sample i of tube t lies near junction j, measured along the tube: tubes that have
    // parted by the edge of its disc are let come as close as they must up to a tube's width
    // past it.
    auto inDisc = [&](std::size_t t, std::size_t i, std::size_t j, float apart) {
        const float d = reach(t, apart) + apart;
        return (endJunction[t][0] == j && tracks[t].at[i] <= d) || (endJunction[t][1] == j && tracks[t].length - tracks[t].at[i] <= d);
    };

    for (std::size_t a = 0; a < n; ++a) {
        const float ra = level.tubes[a].radius;
        const Track& ta = tracks[a];
        // Other tubes.
        for (std::size_t b = a + 1; b < n; ++b) {
            const float apart = ra + level.tubes[b].radius + kClearGap;
            const Track& tb = tracks[b];
            if (ta.minX - apart > tb.maxX || tb.minX - apart > ta.maxX || ta.minY - apart > tb.maxY ||
                tb.minY - apart > ta.maxY)
                continue;
            std::vector<std::size_t> shared;
            for (std::size_t j : junctionsOf[a])
                if (std::find(junctionsOf[b].begin(), junctionsOf[b].end(), j) != junctionsOf[b].end()) shared.push_back(j);
            // Tubes meeting at a junction must have parted by the edge of its disc.
            bool together = false;
            for (std::size_t j : shared) {
                for (int ea = 0; ea < 2 && !together; ++ea) {
                    for (int eb = 0; eb < 2 && !together; ++eb) {
                        if (endJunction[a][static_cast<std::size_t>(ea)] != j || endJunction[b][static_cast<std::size_t>(eb)] != j) continue;
                        Vec3 p = ta.pointAt(ea == 0 ? reach(a, apart) : ta.length - reach(a, apart));
                        Vec3 q = tb.pointAt(eb == 0 ? reach(b, apart) : tb.length - reach(b, apart));
                        if (distance(p, q) >= apart) continue;
                        out.push_back({tubeField(a), "tubes " + std::to_string(a) + " and " + std::to_string(b) +
                                                         " leave the junction at " + where(junctions[j].position) + " as one band"});
                        together = true;
                    }
                }
            }
            if (together) continue;
            bool found = false;
            for (std::size_t i = 0; i < ta.points.size() && !found; ++i) {
                for (std::size_t k = 0; k < tb.points.size() && !found; ++k) {
                    Vec3 p = ta.points[i], q = tb.points[k];
                    if (distance(p, q) >= apart) continue;
                    bool meeting = std::any_of(shared.begin(), shared.end(),
                                               [&](std::size_t j) { return inDisc(a, i, j, apart) && inDisc(b, k, j, apart); });
                    if (meeting) continue;
                    out.push_back({tubeField(a), "tubes " + std::to_string(a) + " and " + std::to_string(b) +
                                                     " run closer than a tube's width at " + where(p) +
                                                     (shared.empty() ? "" : ", away from the junction they share")});
                    found = true;
                }
            }
        }
        // Junctions the tube is not part of.
        for (std::size_t j = 0; j < junctions.size(); ++j) {
            if (std::find(junctionsOf[a].begin(), junctionsOf[a].end(), j) != junctionsOf[a].end()) continue;
            for (Vec3 p : ta.points) {
                if (distance(p, junctions[j].position) < ra + 0.2f) {
                    out.push_back({tubeField(a), "tube " + std::to_string(a) + " runs over the junction at " +
                                                     where(junctions[j].position)});
                    break;
                }
            }
        }
        if (ta.points.size() < 2) continue;
        // Its own track: turning back on itself.
        const float self = 2 * ra + kClearGap;
        for (std::size_t i = 0; i < ta.points.size(); ++i) {
            float s = ta.at[i];
            float back = ta.cyclic ? self : std::min(self, s);
            float ahead = ta.cyclic ? self : std::min(self, ta.length - s);
            if (back < self / 2 || ahead < self / 2) continue;
            Vec3 p = ta.points[i], u = p - ta.pointAt(s - back), v = ta.pointAt(s + ahead) - p;
            float lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
            if (lu <= 0 || lv <= 0) continue;
            if ((u.x * v.x + u.y * v.y) / (lu * lv) < kDoubleBackCos) {
                out.push_back({tubeField(a), "tube " + std::to_string(a) + " doubles back on itself at " + where(p)});
                break;
            }
        }
        // Its own track: coming back beside itself further along. The two ends of a loop meet on
        // purpose, so the disc of their junction is left out.
        const bool endsMeet = !ta.cyclic && distance(ta.points.front(), ta.points.back()) < kJoinDistance;
        bool beside = false;
        for (std::size_t i = 0; i < ta.points.size() && !beside; ++i) {
            for (std::size_t k = i + 1; k < ta.points.size() && !beside; ++k) {
                if (ta.between(i, k) <= kSelfReach * self || distance(ta.points[i], ta.points[k]) >= self) continue;
                if (endsMeet && distance(ta.points[i], ta.points.front()) < kJunctionZone * self &&
                    distance(ta.points[k], ta.points.front()) < kJunctionZone * self)
                    continue;
                out.push_back({tubeField(a), "tube " + std::to_string(a) + " comes back beside itself at " + where(ta.points[i])});
                beside = true;
            }
        }
        // A loop's hole: the narrowest width across it, less the tube.
        if (ta.cyclic || endsMeet) {
            float narrowest = 1e9f;
            for (int d = 0; d < 36; ++d) {
                float ang = 3.14159265f * static_cast<float>(d) / 36, cx = std::cos(ang), cy = std::sin(ang);
                float lo = 1e9f, hi = -1e9f;
                for (Vec3 p : ta.points) {
                    float proj = p.x * cx + p.y * cy;
                    lo = std::min(lo, proj), hi = std::max(hi, proj);
                }
                narrowest = std::min(narrowest, hi - lo);
            }
            if (narrowest - 2 * ra < 2 * ra) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "loop %zu is %.2f across, its hole narrower than the tube", a,
                              static_cast<double>(narrowest));
                out.push_back({tubeField(a), buf});
            }
        }
    }
    return out;
}

}  // namespace qs::author
