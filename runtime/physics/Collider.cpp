/*
 * Keeps an engine's awake colliders in creation order and narrows a view-axis query to those whose
 * bounds lie near it. A collider joins in awake and leaves in onDestroy or its destructor, and
 * both bump a counter that the grid was stamped with. A query calls candidates, which rebuilds the
 * grid when a stamp or a sampled collider has changed; the caller then tests exact capsules, which
 * are rebuilt on demand. Grid cells hold indices into the collider list, so the grid must not be
 * read after the list changes without that check.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/physics.h"
#include "platform/splines.h"
#include "runtime/physics/ColliderRegistry.h"

namespace qs {

namespace {
// Only an id source: it orders colliders by creation and holds no colliders.
std::uint64_t nextSerial = 1;
}  // namespace

ColliderRegistry& ColliderRegistry::of(Engine& engine) {
    if (ColliderRegistry* r = find(engine)) return *r;
    auto* r = new ColliderRegistry;
    r->engine = &engine;
    engine.provide<ColliderRegistry>(r);
    return *r;
}

// Closes the holes left by remove. Every slot_ is renumbered because remove finds a collider by
// it, and the bump retires the grid, whose indices have shifted. With no holes it returns early
// and the grid stays usable.
void ColliderRegistry::compact() {
    if (live == colliders.size()) return;
    colliders.erase(std::remove(colliders.begin(), colliders.end(), nullptr), colliders.end());
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot_ = i;
    ++membership;
}

// Compacting comes first because the ordering tests below dereference entries, and a hole is a
// null pointer.
void ColliderRegistry::add(Collider* c) {
    compact();
    ++membership;
    ++live;
    // Colliders usually wake in creation order, so this is nearly always an append.
    if (colliders.empty() || colliders.back()->serial() < c->serial()) {
        c->slot_ = colliders.size();
        colliders.push_back(c);
        return;
    }
    // A late waker is put in its place by serial: with 1, 2, 5 in the list, 3 goes in at index 2
    // and 5 moves to slot 3, so the slots are renumbered.
    auto at = std::upper_bound(colliders.begin(), colliders.end(), c,
                               [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    colliders.insert(at, c);
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->slot_ = i;
}

void ColliderRegistry::remove(Collider* c) {
    if (c->slot_ < colliders.size() && colliders[c->slot_] == c) {
        colliders[c->slot_] = nullptr;
        --live;
        ++membership;
    }
    // After this the registry may be gone, so neither this method nor its caller may touch it
    // again.
    if (live == 0) {
        engine->provide<ColliderRegistry>(nullptr);
        delete this;
    }
}

Collider::Collider() : serial_(nextSerial++) {}

// Without onDestroy (never woken) there is nothing to leave; the object may be gone already.
Collider::~Collider() { leaveRegistry(false); }

// Joining and watching happen together under the registry_ test, so a second call adds nothing and
// the watch count stays balanced with the -1 in leaveRegistry.
void Collider::awake() {
    if (!tube) tube = object().get<Tube>();
    if (!registry_) {
        registry_ = &ColliderRegistry::of(engine());
        registry_->add(this);
        object().watchMoves(1);
    }
}

void Collider::onDestroy() { leaveRegistry(true); }

void Collider::leaveRegistry(bool unwatch) {
    if (!registry_) return;
    ColliderRegistry* r = registry_;
    // Cleared before remove, which may free the registry; it also makes the destructor's call
    // after onDestroy return at once.
    registry_ = nullptr;
    if (unwatch) object().watchMoves(-1);
    r->remove(this);
}

bool Collider::hittable() const { return registry_ && !destroyed() && isActiveAndEnabled(); }

// ---------------------------------------------------------------- the grid

namespace {
constexpr int kMaxCellsPerAxis = 256;
constexpr std::size_t kRecheckPerQuery = 64;
}  // namespace

bool ColliderRegistry::gridCurrent() {
    if (!grid_.valid || grid_.membership != membership || grid_.shapes != Spline::shapeEdits() ||
        grid_.moves != engine->watchedMoves())
        return false;
    // Edits of public fields give no signal; look at a rotating share of the colliders.
    std::size_t n = colliders.size();
    // With 200 colliders and 64 looks per query, four queries in a row cover them all. An empty
    // list skips the loop, so the modulo never divides by zero.
    for (std::size_t k = 0; k < std::min(n, kRecheckPerQuery); ++k) {
        cursor_ = (cursor_ + 1) % n;
        Collider* c = colliders[cursor_];
        if (c && c->stale()) return false;
    }
    return true;
}

void ColliderRegistry::rebuildGrid() {
    compact();
    // Refreshing comes before any bounds are read. Each rebuild bumps membership, which is why the
    // stamps are taken only at the end; taken here first, they would be out of date at once.
    for (Collider* c : colliders) c->refreshIfStale();
    Grid& g = grid_;
    g.everywhere.clear();
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    double sumSize = 0;
    std::size_t finite = 0;
    auto fits = [](const Collider* c) {
        Vec3 m = c->boundCenter();
        return std::isfinite(m.x) && std::isfinite(m.y) && std::isfinite(c->boundRadius());
    };
    for (Collider* c : colliders) {
        if (!fits(c)) continue;
        Vec3 m = c->boundCenter();
        float r = c->boundRadius();
        lo[0] = std::min(lo[0], m.x - r), lo[1] = std::min(lo[1], m.y - r);
        hi[0] = std::max(hi[0], m.x + r), hi[1] = std::max(hi[1], m.y + r);
        sumSize += 2.0 * r;
        ++finite;
    }
    if (finite > 0) {
        // Cells about the size of a collider, so each one sits in a few cells.
        float cell = std::max(1e-3f, static_cast<float>(sumSize / static_cast<double>(finite)));
        float span = std::max(hi[0] - lo[0], hi[1] - lo[1]);
        // The span sets a lower bound on the cell size: colliders averaging 0.5 across a span of
        // 512 get cells of 2, not 1024 columns. 512 / 2 + 1 is 257, which the min below cuts to
        // 256, and clampCell puts the far edge in the last cell.
        cell = std::max(cell, span / static_cast<float>(kMaxCellsPerAxis));
        g.cell = cell;
        g.x0 = lo[0];
        g.y0 = lo[1];
        g.nx = std::max(1, std::min(kMaxCellsPerAxis, static_cast<int>((hi[0] - lo[0]) / cell) + 1));
        g.ny = std::max(1, std::min(kMaxCellsPerAxis, static_cast<int>((hi[1] - lo[1]) / cell) + 1));
    } else {
        g.nx = g.ny = 0;
    }
    const std::size_t cellCount = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
    g.cellStart.assign(cellCount + 1, 0);
    g.members.clear();
    // The cells each collider covers, or none for one that fits no cell.
    auto span = [&](const Collider* c, int& ax, int& bx, int& ay, int& by) {
        if (!fits(c) || g.nx == 0) return false;
        Vec3 m = c->boundCenter();
        float r = c->boundRadius();
        auto clampCell = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v)), 0, n - 1); };
        ax = clampCell((m.x - r - g.x0) / g.cell, g.nx), bx = clampCell((m.x + r - g.x0) / g.cell, g.nx);
        ay = clampCell((m.y - r - g.y0) / g.cell, g.ny), by = clampCell((m.y + r - g.y0) / g.cell, g.ny);
        return true;
    };
    // Count per cell, turn the counts into starts, then place each collider in ascending order.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        int ax, bx, ay, by;
        if (!span(colliders[i], ax, bx, ay, by)) {
            g.everywhere.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x) ++g.cellStart[static_cast<std::size_t>(y * g.nx + x) + 1];
    }
    // Counts were stored one place to the right, so a running sum gives the starts: counts 2, 0, 3
    // are held as 0, 2, 0, 3 and become 0, 2, 2, 5. The last entry is the total number of members.
    for (std::size_t c = 0; c < cellCount; ++c) g.cellStart[c + 1] += g.cellStart[c];
    g.members.resize(g.cellStart[cellCount]);
    // A copy of the starts advances as cells fill, leaving cellStart intact for queries.
    fill_.assign(g.cellStart.begin(), g.cellStart.end() - 1);
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        int ax, bx, ay, by;
        if (!span(colliders[i], ax, bx, ay, by)) continue;
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x) g.members[fill_[static_cast<std::size_t>(y * g.nx + x)]++] = static_cast<std::uint32_t>(i);
    }
    g.membership = membership;
    g.shapes = Spline::shapeEdits();
    g.moves = engine->watchedMoves();
    g.valid = true;
}

bool ColliderRegistry::candidates(const Ray& ray, double radius, std::vector<Collider*>& out) {
    out.clear();
    const Vec3 d = ray.direction;
    // Only rays along the view axis have a fixed footprint in x and y.
    if (!(std::abs(d.z) > 0) || std::abs(d.x) > 1e-6f * std::abs(d.z) || std::abs(d.y) > 1e-6f * std::abs(d.z))
        return false;
    // A NaN would pass through the clamp below, and converting it to int is undefined.
    if (!std::isfinite(ray.origin.x) || !std::isfinite(ray.origin.y) || !std::isfinite(radius)) return false;
    // A current grid also means the list has no holes, since rebuildGrid compacts it and a later
    // remove would have changed membership. The indices read below therefore lead to registered
    // colliders.
    if (!gridCurrent()) rebuildGrid();
    const Grid& g = grid_;
    // A bit per collider: cells overlap, and the bits read out in creation order and once each.
    marks_.assign((colliders.size() + 63) / 64, 0);
    auto mark = [this](std::uint32_t i) { marks_[i / 64] |= std::uint64_t{1} << (i % 64); };
    for (std::uint32_t i : g.everywhere) mark(i);
    if (g.nx > 0) {
        // Clamping to -1 and n, not 0 and n - 1, keeps a query outside the grid empty. With 10
        // columns, one wholly to the left gives ax = bx = -1, then ax = 0 and bx = -1, so the loop
        // does not run.
        auto cellOf = [](double v, int n) { return static_cast<int>(std::clamp(std::floor(v), -1.0, static_cast<double>(n))); };
        int ax = cellOf((ray.origin.x - radius - g.x0) / g.cell, g.nx), bx = cellOf((ray.origin.x + radius - g.x0) / g.cell, g.nx);
        int ay = cellOf((ray.origin.y - radius - g.y0) / g.cell, g.ny), by = cellOf((ray.origin.y + radius - g.y0) / g.cell, g.ny);
        ax = std::max(ax, 0), ay = std::max(ay, 0), bx = std::min(bx, g.nx - 1), by = std::min(by, g.ny - 1);
        for (int y = ay; y <= by; ++y)
            for (int x = ax; x <= bx; ++x) {
                const std::size_t c = static_cast<std::size_t>(y * g.nx + x);
                for (std::uint32_t k = g.cellStart[c]; k < g.cellStart[c + 1]; ++k) mark(g.members[k]);
            }
    }
    // Each step takes the lowest set bit and clears it with bits - 1; bit 3 of word 1 is collider
    // 67.
    for (std::size_t w = 0; w < marks_.size(); ++w)
        for (std::uint64_t bits = marks_[w]; bits; bits &= bits - 1)
            out.push_back(colliders[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    return true;
}

// ---------------------------------------------------------------- one collider

void Collider::rebuild() {
    // The grid still holds this collider's old bounds, so a rebuild outside rebuildGrid must make
    // the next query refill it.
    if (registry_) ++registry_->membership;
    capsules_.clear();
    const Vec3 origin = object().position();
    // The built values record what the capsules were made from, and stale compares them with the
    // present ones. A new input to the shape needs an entry in both places.
    builtOrigin_ = origin;
    builtTube_ = tube;
    if (tube) {
        builtVersion_ = tube->spline.version();
        builtRadius_ = tube->radius;
        // Chord error well inside the radius, so the chain hugs the drawn tube.
        const std::vector<Vec3>& line = tube->spline.sharedPolyline(std::max(1e-3f, 0.1f * tube->radius));
        capsules_.reserve(line.size() > 1 ? line.size() - 1 : 1);
        // A single point becomes a capsule of zero length, which is a sphere; five points give
        // four capsules.
        if (line.size() == 1) capsules_.push_back({origin + line[0], origin + line[0], tube->radius});
        for (std::size_t i = 1; i < line.size(); ++i)
            capsules_.push_back({origin + line[i - 1], origin + line[i], tube->radius});
    } else {
        builtVersion_ = 0;
        builtRadius_ = sphereRadius;
        capsules_.push_back({origin, origin, sphereRadius});
    }
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (const Capsule& c : capsules_)
        for (Vec3 p : {c.a, c.b}) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
    // The centre is the middle of the box around the capsule ends, and the radius reaches the
    // farthest end plus its thickness. One capsule from x = 0 to x = 4 with radius 1 gives centre
    // 2 and radius 3.
    boundCenter_ = capsules_.empty() ? origin : (lo + hi) * 0.5f;
    boundRadius_ = 0;
    for (const Capsule& c : capsules_)
        boundRadius_ = std::max({boundRadius_, distance(c.a, boundCenter_) + c.radius, distance(c.b, boundCenter_) + c.radius});
    built_ = true;
}

bool Collider::stale() const {
    if (!built_ || builtTube_ != tube || !(builtOrigin_ == object().position())) return true;
    if (tube) return builtVersion_ != tube->spline.version() || builtRadius_ != tube->radius;
    return builtRadius_ != sphereRadius;
}

void Collider::refreshIfStale() {
    if (stale()) rebuild();
}

// The reference points into capsules_, which the next rebuild clears and refills, so don't hold it
// across a change of shape or position.
const std::vector<Capsule>& Collider::capsules() {
    refreshIfStale();
    return capsules_;
}

}  // namespace qs
