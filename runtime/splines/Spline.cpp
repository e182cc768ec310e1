#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/splines.h"
#include "runtime/splines/SplineCache.h"

namespace qs {

namespace {
// Counts shape changes of every spline in the process: only a change signal, so that spatial
// indexes can tell in one comparison that no shape moved since they were built.
std::uint64_t shapeEditCount = 0;
}  // namespace

// The cache tables of one shape. Copies of a spline share them until either copy changes shape,
// so a figure's faint outline tube and its drawn tube measure with one set of tables. Built
// tables are also listed by shape, so a spline built afresh with the same points (a level
// restarted or reloaded while the old scene is still being freed) takes the tables, and the
// meshes of the whole tube, that already exist instead of measuring again.
struct Spline::SharedCache {
    SplineCache cache;
    bool built = false;
    std::size_t key = 0;  // shape hash; listed in shapeIndex() while built
    std::vector<Vec3> points;
    SplineKind kind = SplineKind::CatmullRom;
    bool closed = false;
    struct WholeMesh {
        float radius;
        int sides;
        Mesh mesh;
    };
    std::vector<std::unique_ptr<WholeMesh>> wholeMeshes;  // stable addresses for shared handles
    struct Polyline {
        float tolerance;
        std::vector<Vec3> points;
    };
    std::vector<std::unique_ptr<Polyline>> polylines;  // stable, like the meshes
    // Unbuilt tables that found an equal shape point its other holders (copies) at it.
    std::shared_ptr<SharedCache> adopted;
    ~SharedCache();
};

namespace {

using ShapeIndex = std::unordered_multimap<std::size_t, std::pair<const void*, std::weak_ptr<void>>>;
// Never destroyed, so tables freed during static destruction still find it.
ShapeIndex& shapeIndex() {
    static ShapeIndex* index = new ShapeIndex;
    return *index;
}

std::size_t shapeHash(const std::vector<Vec3>& points, SplineKind kind, bool closed) {
    std::size_t h = std::hash<int>()(static_cast<int>(kind) * 2 + (closed ? 1 : 0));
    for (const Vec3& p : points)
        for (float v : {p.x, p.y, p.z}) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h ^= bits + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        }
    // Mix the bits so that nearby shapes land in different buckets.
    std::uint64_t z = h;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(z ^ (z >> 31));
}

bool sameShape(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(Vec3)) != 0) return false;
    return true;
}

}  // namespace

Spline::SharedCache::~SharedCache() {
    if (!built) return;
    auto [first, last] = shapeIndex().equal_range(key);
    for (auto it = first; it != last; ++it)
        if (it->second.first == this) {
            shapeIndex().erase(it);
            return;
        }
}

std::uint64_t Spline::shapeEdits() { return shapeEditCount; }

void Spline::changed() {
    ++version_;
    ++shapeEditCount;
    notePictureChange();
    if (heldByTube_.on) noteTubeChange();
    cache_.reset();
}

Spline::Spline() = default;
Spline::Spline(std::vector<Vec3> points, SplineKind kind, bool closed)
    : points_(std::move(points)), kind_(kind), closed_(closed) {
    ++shapeEditCount;
}
Spline::Spline(const Spline& o) : points_(o.points_), kind_(o.kind_), closed_(o.closed_), version_(o.version_) {
    if (!o.cache_) o.cache_ = std::make_shared<SharedCache>();
    cache_ = o.cache_;
}
Spline& Spline::operator=(const Spline& o) {
    if (this != &o) {
        points_ = o.points_;
        kind_ = o.kind_;
        closed_ = o.closed_;
        // A new shape for whoever watched this spline, even if the other one had fewer changes.
        version_ = std::max(version_, o.version_) + 1;
        ++shapeEditCount;
        notePictureChange();
        if (heldByTube_.on) noteTubeChange();
        if (!o.cache_) o.cache_ = std::make_shared<SharedCache>();
        cache_ = o.cache_;
    }
    return *this;
}
Spline::Spline(Spline&&) noexcept = default;
Spline& Spline::operator=(Spline&& o) noexcept {
    if (this != &o) {
        std::uint64_t v = std::max(version_, o.version_) + 1;
        points_ = std::move(o.points_);
        kind_ = o.kind_;
        closed_ = o.closed_;
        cache_ = std::move(o.cache_);
        version_ = v;
        ++shapeEditCount;
        notePictureChange();
        if (heldByTube_.on) noteTubeChange();
    }
    return *this;
}
Spline::~Spline() = default;

Vec3 Spline::point(int i) const {
    return i >= 0 && i < pointCount() ? points_[static_cast<std::size_t>(i)] : Vec3{};
}
void Spline::setPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    changed();
}
void Spline::setPoint(int i, Vec3 p) {
    if (i < 0 || i >= pointCount()) return;
    points_[static_cast<std::size_t>(i)] = p;
    changed();
}
void Spline::addPoint(Vec3 p) {
    points_.push_back(p);
    changed();
}
void Spline::setPointCount(int n) {
    n = std::max(0, n);
    Vec3 fill = points_.empty() ? Vec3{} : points_.back();
    points_.resize(static_cast<std::size_t>(n), fill);
    changed();
}
void Spline::setKind(SplineKind k) {
    if (k == kind_) return;
    kind_ = k;
    changed();
}
void Spline::setClosed(bool c) {
    if (c == closed_) return;
    closed_ = c;
    changed();
}

const SplineCache& Spline::cache() const {
    if (!cache_) cache_ = std::make_shared<SharedCache>();
    if (cache_->built) return cache_->cache;
    if (cache_->adopted) {
        cache_ = cache_->adopted;
        return cache_->cache;
    }
    const std::size_t key = shapeHash(points_, kind_, closed_);
    auto [first, last] = shapeIndex().equal_range(key);
    for (auto it = first; it != last; ++it) {
        auto other = std::static_pointer_cast<SharedCache>(it->second.second.lock());
        if (other && other->kind == kind_ && other->closed == closed_ && sameShape(other->points, points_)) {
            cache_->adopted = other;
            cache_ = std::move(other);
            return cache_->cache;
        }
    }
    SharedCache& c = *cache_;
    c.cache.build(points_, kind_, closed_);
    c.built = true;
    c.key = key;
    c.points = points_;
    c.kind = kind_;
    c.closed = closed_;
    shapeIndex().emplace(key, std::make_pair(static_cast<const void*>(&c), std::weak_ptr<void>(cache_)));
    return c.cache;
}

std::shared_ptr<const Mesh> Spline::wholeMesh(float radius, int sides) const {
    cache();
    for (const auto& w : cache_->wholeMeshes)
        if (w->radius == radius && w->sides == sides) return {cache_, &w->mesh};
    auto w = std::make_unique<SharedCache::WholeMesh>();
    w->radius = radius;
    w->sides = sides;
    buildTubeMesh(*this, 0, 1, radius, sides, w->mesh);
    const Mesh* mesh = &w->mesh;
    cache_->wholeMeshes.push_back(std::move(w));
    return {cache_, mesh};
}

const std::vector<Vec3>& Spline::sharedPolyline(float tolerance) const {
    cache();
    for (const auto& p : cache_->polylines)
        if (p->tolerance == tolerance) return p->points;
    cache_->polylines.push_back(std::make_unique<SharedCache::Polyline>(SharedCache::Polyline{tolerance, polyline(tolerance)}));
    return cache_->polylines.back()->points;
}

double Spline::length() const { return cache().total; }

double Spline::length(double fromPercent, double toPercent) const {
    double a = std::clamp(fromPercent, 0.0, 1.0), b = std::clamp(toPercent, 0.0, 1.0);
    return std::abs(b - a) * length();
}

namespace {
double clampPercent(double p) { return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0); }
}  // namespace

Vec3 Spline::position(double percent) const {
    const SplineCache& c = cache();
    if (c.segments.empty()) return points_.empty() ? Vec3{} : points_.front();
    int seg;
    double t;
    c.locate(clampPercent(percent) * c.total, seg, t);
    return c.segments[static_cast<std::size_t>(seg)].curve.at(t).f();
}

Vec3 Spline::tangent(double percent) const {
    const SplineCache& c = cache();
    if (c.segments.empty() || c.total <= 0) return {};
    int seg;
    double t;
    c.locate(clampPercent(percent) * c.total, seg, t);
    const Cubic& cu = c.segments[static_cast<std::size_t>(seg)].curve;
    D3 v = cu.velocity(t);
    if (norm2(v) < 1e-24) v = cu.at(std::min(1.0, t + 1e-3)) - cu.at(std::max(0.0, t - 1e-3));
    return normalized(v.f());
}

double Spline::nearestPercent(Vec3 p) const {
    const SplineCache& c = cache();
    if (c.total <= 0) return 0;
    return std::clamp(c.nearestLength(D3(p)) / c.total, 0.0, 1.0);
}

double Spline::pointPercent(int i) const {
    const SplineCache& c = cache();
    if (i < 0 || i >= pointCount() || c.total <= 0) return 0;
    return c.pointLength[static_cast<std::size_t>(i)] / c.total;
}

namespace {

D3 unitOr(D3 v, D3 fallback) {
    double l = std::sqrt(norm2(v));
    return l > 1e-300 ? v * (1 / l) : fallback;
}

// ceil(v) as a count in [lo, hi]. The range is checked in floating point first: casting a value
// int cannot hold (a curve with huge coordinates) or NaN to int is undefined.
int pieceCount(double v, int lo, int hi) {
    if (!(v > lo)) return lo;
    if (v >= hi) return hi;
    return std::clamp(static_cast<int>(std::ceil(v)), lo, hi);
}

double angleBetween(D3 a, D3 b) { return std::acos(std::clamp(dot(a, b), -1.0, 1.0)); }

D3 slerp(D3 a, D3 b, double f) {
    double ang = angleBetween(a, b);
    if (ang < 1e-9) return a;
    double s = std::sin(ang);
    if (s < 1e-9) {
        // Opposite directions: turn through any perpendicular.
        D3 axis = std::abs(a.z) < 0.9 ? D3{0, 0, 1} : D3{1, 0, 0};
        D3 perp = unitOr(axis - a * dot(axis, a), D3{0, 1, 0});
        return unitOr(a * std::cos(ang * f) + perp * std::sin(ang * f), a);
    }
    return unitOr(a * (std::sin((1 - f) * ang) / s) + b * (std::sin(f * ang) / s), a);
}

}  // namespace

std::vector<Spline::Sample> Spline::samples(double fromPercent, double toPercent, float maxTurnDegrees) const {
    std::vector<Sample> out;
    const SplineCache& c = cache();
    double from = clampPercent(fromPercent), to = clampPercent(toPercent);
    if (from >= to || c.total <= 0) return out;
    out.reserve(c.subs.size() + c.segments.size() + 2);  // usually enough: one growth at most
    const double maxTurn = std::max(0.5, static_cast<double>(maxTurnDegrees)) * M_PI / 180;
    const double sFrom = from * c.total, sTo = to * c.total;

    D3 lastTangent;
    double turned = 0;  // turning since the last emitted sample
    bool any = false;
    auto emit = [&](D3 p, D3 tan, double s) {
        out.push_back({p.f(), tan.f(), std::clamp(s / c.total, from, to)});
        lastTangent = tan;
        turned = 0;
        any = true;
    };

    int seg0, seg1;
    double t0, t1;
    c.locate(sFrom, seg0, t0);
    c.locate(sTo, seg1, t1);

    for (int si = seg0; si <= seg1; ++si) {
        const SplineSegment& seg = c.segments[static_cast<std::size_t>(si)];
        if (seg.length <= 0) continue;
        const double ta = si == seg0 ? t0 : 0, tb = si == seg1 ? t1 : 1;
        if (tb <= ta && !(si == seg0 && si == seg1)) continue;
        const SplineSub* subs = &c.subs[static_cast<std::size_t>(seg.firstSub)];
        auto tangentAt = [&](double t, D3 fallback) { return unitOr(seg.curve.velocity(t), fallback); };

        // The sub-interval holding ta, and the one ending at or after tb.
        const int k0 = c.subAt(seg, ta);
        const int k1 = std::max(k0, c.subEndingAtOrAfter(seg, tb));
        D3 prevTan = ta == subs[k0].t0 ? subs[k0].tangent0 : tangentAt(ta, subs[k0].tangent0);
        if (!any) {
            emit(seg.curve.at(ta), prevTan, si == seg0 ? sFrom : seg.start);
        } else {
            // A joint between segments: a fan of rings at the same point where the direction jumps.
            double jump = angleBetween(lastTangent, prevTan);
            if (jump > maxTurn) {
                D3 before = lastTangent;
                int steps = pieceCount(jump / maxTurn, 1, 1 << 10);
                for (int k = 1; k <= steps; ++k) emit(seg.curve.at(ta), slerp(before, prevTan, double(k) / steps), seg.start);
            }
        }
        // Walk the sub-intervals, splitting those that turn faster than maxTurn, and emit a
        // sample whenever the turning since the last one reaches maxTurn, at control points and
        // at the end. Percents inside a sub-interval are interpolated along its length.
        double prevT = ta;
        for (int k = k0; k <= k1; ++k) {
            const SplineSub& sub = subs[k];
            const bool wholeEnd = k < k1 || tb == sub.t1;
            const double te = wholeEnd ? sub.t1 : tb;
            D3 endTan = wholeEnd ? sub.tangent1 : tangentAt(te, sub.tangent1);
            double turn = (prevT == sub.t0 && wholeEnd) ? sub.turn : angleBetween(prevTan, endTan);
            int pieces = pieceCount(turn / maxTurn - 1e-9, 1, 1 << 10);
            for (int piece = 1; piece <= pieces; ++piece) {
                const bool pieceEnd = piece == pieces;
                double t = pieceEnd ? te : prevT + (te - prevT) * piece / pieces;
                turned += turn / pieces;
                bool last = si == seg1 && k == k1 && pieceEnd;
                bool joint = k == seg.subCount - 1 && pieceEnd && te == 1;  // a control point
                if (!(last || joint || turned >= maxTurn * 0.999)) continue;
                double s;
                if (last) s = sTo;
                else if (joint) s = seg.start + seg.length;
                else s = sub.start + sub.length * (t - sub.t0) / (sub.t1 - sub.t0);
                emit(seg.curve.at(t), pieceEnd ? endTan : tangentAt(t, endTan), s);
            }
            prevT = te;
            prevTan = endTan;
        }
    }
    if (out.size() == 1) out.push_back(out.front());  // a sliver: two rings at one place
    return out;
}

std::vector<Vec3> Spline::polyline(float tolerance) const {
    std::vector<Vec3> out;
    const SplineCache& c = cache();
    if (c.segments.empty()) {
        if (!points_.empty()) out.push_back(points_.front());
        return out;
    }
    double tol = std::max(1e-6, static_cast<double>(tolerance));
    out.push_back(c.segments.front().curve.at(0).f());
    for (const SplineSegment& seg : c.segments) {
        int pieces = 1;
        if (!seg.straight) {
            double acc = std::max(std::sqrt(norm2(seg.curve.acceleration(0))), std::sqrt(norm2(seg.curve.acceleration(1))));
            pieces = pieceCount(std::sqrt(acc / (8 * tol)), 1, 256);
        }
        for (int k = 1; k <= pieces; ++k) out.push_back(seg.curve.at(double(k) / pieces).f());
    }
    return out;
}

}  // namespace qs
