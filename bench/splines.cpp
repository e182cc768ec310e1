// Per-frame costs of the spline toolkit, each next to its baseline in the same run:
// - the nearest percent on a curved 12-point tube, against dense brute-force sampling
//   (64 samples per segment), with the error checked against a precise reference first;
// - the tube mesh rebuild that one clip change causes (what the drawing controller does per
//   frame), next to a rebuild of the whole tube;
// - the stroke probe's sphere sweep (radius 5) over a 40-tube figure.
// At the end it prints the speed-up over brute force and the sum of the three per-frame costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "board/cloesethit.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "runtime/splines/SplineCache.h"

namespace qs {
namespace {

Spline curvedTube() {
    std::vector<Vec3> pts;
    for (int i = 0; i < 12; ++i)
        pts.push_back({i * 0.8f - 4.4f, 2.2f * std::sin(i * 1.1f) + 0.4f * std::cos(i * 2.7f), 0});
    return Spline(pts);
}

std::vector<Vec3> queries(const Spline& sp, int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> along(0, 1);
    std::uniform_real_distribution<float> off(-1.5f, 1.5f);
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back(sp.position(along(rng)) + Vec3{off(rng), off(rng), 0});
    return out;
}

// Dense brute force: 64 evaluations of each segment's curve, the best one turned into a percent.
double bruteForcePercent(const Spline& sp, Vec3 q) {
    const SplineCache& c = sp.cache();
    D3 p(q);
    double best = INFINITY, bestT = 0;
    int bestSeg = 0;
    for (int s = 0; s < static_cast<int>(c.segments.size()); ++s) {
        const Cubic& cu = c.segments[static_cast<std::size_t>(s)].curve;
        for (int k = 0; k <= 64; ++k) {
            double t = k / 64.0;
            double d = norm2(cu.at(t) - p);
            if (d < best) {
                best = d;
                bestSeg = s;
                bestT = t;
            }
        }
    }
    return c.lengthAt(bestSeg, bestT) / c.total;
}

// Precise reference in double precision: 4000 samples of each segment's curve, then a
// golden-section polish around the best one.
double referencePercent(const Spline& sp, Vec3 q) {
    const SplineCache& c = sp.cache();
    D3 p(q);
    const int n = 4000;
    double best = INFINITY;
    int bestSeg = 0, bestK = 0;
    for (int s = 0; s < static_cast<int>(c.segments.size()); ++s)
        for (int k = 0; k <= n; ++k) {
            double d = norm2(c.segments[static_cast<std::size_t>(s)].curve.at(double(k) / n) - p);
            if (d < best) {
                best = d;
                bestSeg = s;
                bestK = k;
            }
        }
    const Cubic& cu = c.segments[static_cast<std::size_t>(bestSeg)].curve;
    double lo = std::max(0.0, double(bestK - 1) / n), hi = std::min(1.0, double(bestK + 1) / n);
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int k = 0; k < 80; ++k) {
        double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
        if (norm2(cu.at(a) - p) < norm2(cu.at(b) - p)) hi = b; else lo = a;
    }
    return c.lengthAt(bestSeg, (lo + hi) / 2) / c.total;
}

void BM_NearestPercent(benchmark::State& state) {
    Spline sp = curvedTube();
    std::vector<Vec3> qs = queries(sp, 256);
    // The error, as distance along the tube, must stay within 1e-4 of its length.
    double worst = 0;
    for (Vec3 q : qs) worst = std::max(worst, std::abs(sp.nearestPercent(q) - referencePercent(sp, q)));
    if (worst > 1e-4) {
        state.SkipWithError("nearest percent is off by more than 1e-4 of the length");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sp.nearestPercent(qs[i]));
        i = (i + 1) % qs.size();
    }
    state.counters["error_of_length"] = worst;
}
BENCHMARK(BM_NearestPercent);

void BM_NearestPercentBruteForce64(benchmark::State& state) {
    Spline sp = curvedTube();
    std::vector<Vec3> qs = queries(sp, 256);
    double worst = 0;
    for (Vec3 q : qs) worst = std::max(worst, std::abs(bruteForcePercent(sp, q) - referencePercent(sp, q)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bruteForcePercent(sp, qs[i]));
        i = (i + 1) % qs.size();
    }
    state.counters["error_of_length"] = worst;
}
BENCHMARK(BM_NearestPercentBruteForce64);

// The cheapest brute force: the same 64 samples per segment computed once, each query only
// scanning them. An informational baseline; it cannot refine, so its error stays at the spacing.
void BM_NearestPercentCachedSamples64(benchmark::State& state) {
    Spline sp = curvedTube();
    std::vector<Vec3> qs = queries(sp, 256);
    const SplineCache& c = sp.cache();
    std::vector<Vec3> samples;
    std::vector<double> percents;
    for (int s = 0; s < static_cast<int>(c.segments.size()); ++s)
        for (int k = 0; k <= 64; ++k) {
            samples.push_back(c.segments[static_cast<std::size_t>(s)].curve.at(k / 64.0).f());
            percents.push_back(c.lengthAt(s, k / 64.0) / c.total);
        }
    std::size_t i = 0;
    for (auto _ : state) {
        Vec3 q = qs[i];
        float best = INFINITY;
        std::size_t at = 0;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            Vec3 d = samples[k] - q;
            float d2 = dot(d, d);
            if (d2 < best) {
                best = d2;
                at = k;
            }
        }
        benchmark::DoNotOptimize(percents[at]);
        i = (i + 1) % qs.size();
    }
}
BENCHMARK(BM_NearestPercentCachedSamples64);

void BM_TubeMeshClipChange(benchmark::State& state) {
    Engine engine;
    Tube& tube = engine.create("tube").add<Tube>();
    tube.spline = curvedTube();
    int k = 0;
    for (auto _ : state) {
        // The drawing controller moves the clip end a little each frame.
        tube.setClipRange(0, 0.3 + 0.4 * (k++ % 64) / 64.0);
        benchmark::DoNotOptimize(tube.mesh().positions.data());
    }
    state.counters["vertices"] = static_cast<double>(tube.mesh().positions.size());
}
BENCHMARK(BM_TubeMeshClipChange);

// A tube shown whole whose shape changes (a control point moves back and forth): every
// iteration drops the shape's tables and whole meshes and builds them again, as a new figure's
// tube does. The counter shows that every iteration rebuilt.
void BM_TubeMeshWhole(benchmark::State& state) {
    Engine engine;
    Tube& tube = engine.create("tube").add<Tube>();
    tube.spline = curvedTube();
    const Vec3 bend = tube.spline.point(1);
    int k = 0;
    const int before = tube.meshBuilds();
    for (auto _ : state) {
        tube.spline.setPoint(1, bend + Vec3{0, (k++ & 1) ? 0.01f : 0.0f, 0});
        benchmark::DoNotOptimize(tube.mesh().positions.data());
    }
    state.counters["vertices"] = static_cast<double>(tube.mesh().positions.size());
    state.counters["builds"] = benchmark::Counter(static_cast<double>(tube.meshBuilds() - before) / state.iterations());
}
BENCHMARK(BM_TubeMeshWhole);

// A 40-tube figure filling the view: an 8 x 5 lattice of short curved and straight tubes.
struct Figure {
    Engine engine;
    Camera* camera = nullptr;
    Figure() {
        SceneObject& cam = engine.create("Main Camera");
        cam.setTag("MainCamera");
        camera = &cam.add<Camera>();
        SceneObject& root = engine.create("figure");
        for (int i = 0; i < 40; ++i) {
            int col = i % 8, row = i / 8;
            SceneObject& o = engine.create("tube" + std::to_string(i), &root);
            o.setTag(kTubeTag);
            o.setPosition({-2.8f + col * 0.8f, -3.2f + row * 1.6f, 0});
            Tube& t = o.add<Tube>();
            if (i % 2)
                t.spline = Spline({{0, 0, 0}, {0.35f, 0.3f, 0}, {0.7f, 0, 0}});
            else
                t.spline = Spline({{0, 0, 0}, {0, 1.2f, 0}}, SplineKind::Linear);
            o.add<Collider>();
        }
    }
};

void BM_SphereSweep40Tubes(benchmark::State& state) {
    Figure fig;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> ux(0, 1080), uy(0, 1920);
    std::vector<Vec2> points;
    for (int i = 0; i < 64; ++i) points.push_back({ux(rng), uy(rng)});
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The probe's whole query: camera ray, sweep, smallest distance among tagged hits.
        Ray ray = fig.camera->screenRay(points[i]);
        std::vector<RaycastHit> found = sphereCastAll(fig.engine, ray, 5);
        const RaycastHit* best = nullptr;
        for (const RaycastHit& h : found)
            if (h.collider->object().compareTag(kTubeTag) && (!best || h.distance < best->distance)) best = &h;
        benchmark::DoNotOptimize(best);
        hits += found.size();
        i = (i + 1) % points.size();
    }
    state.counters["hits_per_query"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
BENCHMARK(BM_SphereSweep40Tubes);

// Collects each run's time per iteration so the summary can compare them.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred) ns[r.benchmark_name()] = r.GetAdjustedRealTime() * to_ns(r.time_unit);
    }
    static double to_ns(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }
};

}  // namespace
}  // namespace qs

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    qs::SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto get = [&](const char* n) {
        auto it = reporter.ns.find(n);
        return it == reporter.ns.end() ? -1.0 : it->second;
    };
    double nearest = get("BM_NearestPercent"), brute = get("BM_NearestPercentBruteForce64");
    double cached = get("BM_NearestPercentCachedSamples64");
    double mesh = get("BM_TubeMeshClipChange"), sweep = get("BM_SphereSweep40Tubes");
    if (nearest > 0 && brute > 0)
        std::printf("nearest percent: %.0f ns, %.1fx faster than brute force (%.0f ns), %.1fx faster than a scan "
                    "of cached samples (%.0f ns)\n",
                    nearest, brute / nearest, brute, cached / nearest, cached);
    if (nearest > 0 && mesh > 0 && sweep > 0) {
        double sum = nearest + mesh + sweep;
        std::printf("one frame of drawing (nearest + clip rebuild + sweep): %.2f us, %.3f%% of a 60 Hz frame\n",
                    sum / 1000, sum / (1e9 / 60) * 100);
    }
    benchmark::Shutdown();
    return 0;
}
