#pragma once
// The spline toolkit: splines measured by arc length, tubes drawn along them with a clip range,
// junction nodes at tube ends, and the projector and follower behaviours.
//
// Coordinates: a tube's control points are local to the tube's scene object; a point's world
// position is the object's world position plus the point (scene objects have no rotation or
// scale). A Spline on its own knows nothing of objects and works in its own coordinates.
//
// Percent runs from 0 to 1 along the arc length, so length(0, p) == p * length().
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"
#include "platform/watched.h"

namespace qs {

enum class SplineKind { Linear, CatmullRom };

struct SplineCache;  // arc-length table and segment polynomials, built on demand
struct Mesh;

// A curve through control points: a polyline (Linear) or a centripetal Catmull-Rom curve that
// passes through every point with no cusps or loops at sharp turns. Open or closed.
// Percents outside [0, 1] are clamped. With fewer than two points the length is 0 and every
// percent maps to the single point (or to the origin when there is none).
class Spline {
public:
    Spline();
    explicit Spline(std::vector<Vec3> points, SplineKind kind = SplineKind::CatmullRom, bool closed = false);
    Spline(const Spline& other);
    Spline& operator=(const Spline& other);
    Spline(Spline&&) noexcept;
    Spline& operator=(Spline&&) noexcept;
    ~Spline();

    // --- shape; every change bumps version() ---
    const std::vector<Vec3>& points() const { return points_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    Vec3 point(int i) const;  // origin for an index out of range
    void setPoints(std::vector<Vec3> points);
    void setPoint(int i, Vec3 p);  // ignored for an index out of range
    void addPoint(Vec3 p);
    void setPointCount(int n);  // new points copy the last one (or the origin)
    SplineKind kind() const { return kind_; }
    void setKind(SplineKind k);
    bool closed() const { return closed_; }
    void setClosed(bool c);
    // Counts changes, so dependents (meshes, colliders) know when to rebuild.
    std::uint64_t version() const { return version_; }
    // Counts shape changes of every spline in the process (a change signal, nothing more).
    static std::uint64_t shapeEdits();

    // --- measures ---
    double length() const;
    double length(double fromPercent, double toPercent) const;  // |to - from| * length()
    Vec3 position(double percent) const;
    Vec3 tangent(double percent) const;  // unit direction of travel; zero on a degenerate spline
    // Percent of the point of the curve nearest to p, within 1e-5 of the length; always the
    // global nearest, never a local minimum elsewhere. Ties go to the lower percent.
    double nearestPercent(Vec3 p) const;
    // Percent at which control point i sits (0 for the first, 1 for the last of an open spline).
    double pointPercent(int i) const;

    // Samples of the curve as the cache holds them: dense where it bends, sparse where straight.
    struct Sample {
        Vec3 position;
        Vec3 tangent;  // unit
        double percent;
    };
    // Samples in [fromPercent, toPercent]: both ends, every control point inside, and enough
    // between them that neighbours differ by at most maxTurnDegrees of direction. A polyline
    // corner gets several samples at the corner point with turning tangents. Percents between
    // table steps are interpolated; positions and tangents are exact.
    std::vector<Sample> samples(double fromPercent, double toPercent, float maxTurnDegrees = 8) const;
    // Polyline approximation whose distance from the curve is at most `tolerance`.
    std::vector<Vec3> polyline(float tolerance) const;
    // The same, made once per tolerance for every spline sharing these tables (colliders of a
    // reloaded figure take it over). Valid while this spline keeps its shape.
    const std::vector<Vec3>& sharedPolyline(float tolerance) const;

    // For the runtime; builds on demand. Copies share the tables until one of them changes,
    // and a spline built with exactly the same shape as one that still exists shares its tables.
    const SplineCache& cache() const;
    // The mesh of the whole spline as a tube (what buildTubeMesh(*this, 0, 1, ...) makes),
    // built once per radius and side count for every spline sharing these tables.
    std::shared_ptr<const Mesh> wholeMesh(float radius, int sides) const;

private:
    friend class Tube;
    struct SharedCache;
    void changed();
    // Set on the spline a tube holds: its shape changes count in tubeVersion() too. Copies and
    // moves never carry it, and an assignment keeps the target's.
    struct HeldByTube {
        bool on = false;
        HeldByTube() = default;
        HeldByTube(const HeldByTube&) {}
        HeldByTube& operator=(const HeldByTube&) { return *this; }
    };
    HeldByTube heldByTube_;

    std::vector<Vec3> points_;
    SplineKind kind_ = SplineKind::CatmullRom;
    bool closed_ = false;
    std::uint64_t version_ = 1;
    mutable std::shared_ptr<SharedCache> cache_;
};

struct Mesh {
    std::vector<Vec3> positions;  // local to the tube's object
    std::vector<Vec3> normals;    // unit, one per position
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    bool empty() const { return indices.empty(); }
};

// A tube of `radius` around its spline, showing only the part inside its clip range.
// What a tube shown whole looks like (its shape, radius, sides, the clip range's showing all or
// nothing, its object's position) counts in tubeVersion() when it changes (platform/watched.h).
class Tube : public Behaviour {
public:
    Tube();
    Spline spline;
    TubeWatched<float> radius = 0.2f;
    TubeWatched<int> sides = 12;  // around the tube, at least 3
    // The game's completion flag for this tube.
    bool IsCompleted = false;

    // Shown part in percent; from >= to shows nothing. Values are clamped to [0, 1].
    double clipFrom() const { return clipFrom_; }
    double clipTo() const { return clipTo_; }
    void setClipRange(double from, double to);
    void setClipFrom(double from) { setClipRange(from, clipTo_); }
    void setClipTo(double to) { setClipRange(clipFrom_, to); }
    bool showsNothing() const { return clipFrom_ >= clipTo_; }

    // The mesh of the shown part with round end caps, rebuilt only when the spline, the clip
    // range, the radius or the side count changed since the last call. A tube shown whole uses
    // the mesh its spline's shape shares with every equal tube (outline, hint, a reloaded copy).
    const Mesh& mesh() const;
    int meshBuilds() const { return meshBuilds_; }

    // A woken tube watches the moves of its object and the object's parents (MoveCount::Tubes).
    void awake() override;
    void onDestroy() override;

    // World-space helpers (object position + spline point).
    Vec3 worldPosition(double percent) const;
    double nearestPercent(Vec3 world) const;
    Vec3 worldPoint(int i) const;
    void setWorldPoint(int i, Vec3 world);
    double length() const { return spline.length(); }
    double length(double fromPercent, double toPercent) const { return spline.length(fromPercent, toPercent); }

private:
    bool watchingMoves_ = false;
    double clipFrom_ = 0;
    double clipTo_ = 1;
    mutable Mesh mesh_;
    mutable std::shared_ptr<const Mesh> whole_;  // set while the tube is shown whole
    mutable int meshBuilds_ = 0;
    mutable bool meshValid_ = false;
    mutable std::uint64_t meshSplineVersion_ = 0;
    mutable double meshFrom_ = 0, meshTo_ = 0;
    mutable float meshRadius_ = 0;
    mutable int meshSides_ = 0;
};

// Builds the mesh of the part [from, to] of a spline; what Tube::mesh() caches. The second form
// reuses the buffers of `out`.
Mesh buildTubeMesh(const Spline& spline, double from, double to, float radius, int sides);
void buildTubeMesh(const Spline& spline, double from, double to, float radius, int sides, Mesh& out);

// One spline end meeting a junction: the tube and the index of its control point there.
struct SplineConnection {
    Tube* spline = nullptr;
    int pointIndex = 0;
};

// Marks where tube ends meet; lists its connections in authored order.
class JunctionNode : public Behaviour {
public:
    std::vector<SplineConnection> connections;
    void addConnection(Tube* tube, int pointIndex) { connections.push_back({tube, pointIndex}); }
};

// Reports the percent of the point on its tube nearest to a target object, and (when driveSelf
// is on) keeps its own object on that point.
class SplineProjector : public Behaviour {
public:
    Tube* spline = nullptr;
    SceneObject* target = nullptr;  // must be in the same scene; null measures nothing
    bool driveSelf = true;
    double result = 0;  // the last measured percent

    // Projectors list themselves with the engine, so a figure finds its own without a walk.
    void awake() override;
    void onDestroy() override;

    // Points the projector at a tube, or detaches it with null; measures at once.
    void setSpline(Tube* tube);
    // Measures now against the target's current position (cheap when nothing moved) and
    // returns the percent; update() calls it every frame.
    double percent();
    // World position of the point at `result` (the object's own position when detached).
    Vec3 resultPosition() const;

    void update() override;

private:
    bool measured_ = false;
    Vec3 lastTarget_{};
    Vec3 lastTubeOrigin_{};
    std::uint64_t lastVersion_ = 0;
    const Tube* lastTube_ = nullptr;
};

// Moves its object along a tube at `speed` world units per second.
class SplineFollower : public Behaviour {
public:
    enum class Wrap { Stop, Loop, PingPong };

    Tube* spline = nullptr;
    float speed = 1;  // world units per second; negative runs backward
    Wrap wrap = Wrap::Stop;
    bool follow = true;  // advance in update(); off keeps the object where setPercent put it
    // Called when Stop reaches an end, on every Loop wrap and on every PingPong turn.
    std::function<void()> onEnd;

    double percent() const { return percent_; }
    // Sets the percent (clamped) and moves the object there at once.
    void setPercent(double p);
    // Moves the object to the current percent now (after the tube changed, for instance).
    void rebuildImmediate();
    // Follows another tube from the same percent; null stops it.
    void setSpline(Tube* tube);
    int direction() const { return direction_; }  // +1 forward, -1 backward (ping-pong)

    void update() override;

private:
    double percent_ = 0;
    int direction_ = 1;
    bool stoppedAtEnd_ = false;
};

}  // namespace qs
