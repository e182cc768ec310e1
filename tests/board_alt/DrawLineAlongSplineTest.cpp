// The trail behind a spline follower: a point per tenth of a unit moved, the line showing all.
#include "board/alt/DrawLineAlongSpline.h"

#include <gtest/gtest.h>

#include "AltWorld.h"
#include "platform/objects.h"

namespace qs {
namespace {

// The follower stays put unless the test sets its percent, so each backend step shows what one
// known position does to the trail. The line must hold the same points as the trail after each
// step, whether or not one was added.
TEST(DrawLineAlongSpline, TrailGrowsAsTheFollowerMovesOnATenthOfAUnit) {
    AltWorld w;
    SceneObject& track = w.engine.create("track");
    Tube& tube = track.add<Tube>();
    tube.spline = Spline({{0, 0, 0}, {10, 0, 0}}, SplineKind::Linear);
    SceneObject& rider = w.engine.create("rider");
    auto& follower = rider.add<SplineFollower>();
    follower.spline = &tube;
    follower.follow = false;  // the test moves it
    follower.setPercent(0);
    auto& line = w.engine.create("line").add<LineRenderer>();
    line.points = {{5, 5, 0}};  // left over from the scene: cleared at start
    auto& trail = w.engine.create("trail").add<DrawLineAlongSpline>();
    trail.splineFollower = &follower;
    trail.lineRenderer = &line;

    // The first step clears the leftover point and records where the follower stands, so a trail
    // that has not moved yet holds one point.
    w.backend.step();
    ASSERT_EQ(trail.positions.size(), 1u);
    EXPECT_EQ(line.points, trail.positions);

    // Percent of a 10-unit track: 0.005 is 0.05 units, 0.01 is 0.1 (not more than 0.1).
    struct Step {
        double percent;
        std::size_t points;
    };
    // Distance counts from the last recorded point, not from the last frame: 0.0105 is 0.105 units
    // from the start though only 0.005 past the step before, so a point is added. 0.015 is then
    // just 0.045 further on, and 0.49 is 0.1 back from 5, at the limit. 0.2 shows that moving
    // backward leaves points too.
    for (Step s : {Step{0.005, 1}, Step{0.01, 1}, Step{0.0105, 2}, Step{0.015, 2}, Step{0.5, 3},
                   Step{0.49, 3}, Step{0.2, 4}}) {
        follower.setPercent(s.percent);
        w.backend.step();
        EXPECT_EQ(trail.positions.size(), s.points) << s.percent;
        EXPECT_EQ(line.points, trail.positions);
    }
    EXPECT_NEAR(trail.positions.back().x, 2, 1e-4f);
}

TEST(DrawLineAlongSpline, MissingPartsAreReportedOnceAndNothingIsDrawn) {
    struct Case {
        const char* what;
        bool follower, line;
        const char* message;
    };
    const Case cases[] = {
        {"no follower", false, true, "DrawLineAlongSpline: SplineFollower is not assigned."},
        {"no line", true, false, "DrawLineAlongSpline: LineRenderer is not assigned."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AltWorld w;
        auto& follower = w.engine.create("rider").add<SplineFollower>();
        auto& line = w.engine.create("line").add<LineRenderer>();
        auto& trail = w.engine.create("trail").add<DrawLineAlongSpline>();
        trail.splineFollower = c.follower ? &follower : nullptr;
        trail.lineRenderer = c.line ? &line : nullptr;
        // Five frames with one message expected show that the check does not log again on each
        // frame.
        w.backend.run(5);
        EXPECT_EQ(w.logCount(c.message), 1);
        EXPECT_TRUE(trail.positions.empty());
        EXPECT_TRUE(line.points.empty());
    }
}

}  // namespace
}  // namespace qs
