// Free drawing snapped to a base spline: a stroke per press, points at the base spline's samples
// under the finger, spaced apart, and the guards for missing parts.
#include "board/alt/drawLinee.h"

#include <gtest/gtest.h>

#include "AltWorld.h"
#include "platform/objects.h"
#include "platform/physics.h"

namespace qs {
namespace {

// A straight base tube from (-3, 0) to (3, 0) that rays can hit, and an empty drawing tube.
struct DrawScene {
    AltWorld w;
    Tube* base = nullptr;
    Tube* drawing = nullptr;
    drawLinee* draw = nullptr;

    // Leaving a part out still builds both tubes and only unsets the drawer's pointer, so a test
    // can look at the drawing object even when the drawer does not know it. The pointers and the
    // sample frequency must be set before the step at the end, since start checks them.
    explicit DrawScene(bool withBase = true, bool withDrawing = true, int sampleFrequency = 100) {
        SceneObject& b = w.engine.create("base");
        base = &b.add<Tube>();
        base->spline = Spline({{-3, 0, 0}, {3, 0, 0}}, SplineKind::Linear);
        b.add<Collider>();
        SceneObject& d = w.engine.create("drawing");
        d.setPosition({0, 1, 0});  // points are stored relative to this object
        drawing = &d.add<Tube>();
        draw = &w.engine.create("drawer").add<drawLinee>();
        draw->baseSpline = withBase ? base : nullptr;
        draw->drawingSpline = withDrawing ? drawing : nullptr;
        draw->sampleFrequency = sampleFrequency;
        w.backend.step();  // start
    }
    // Lists the strokes: the tubes on the drawing object other than its own. A destroyed tube can
    // still be among the behaviours, so it is skipped.
    std::vector<Tube*> tubesOnDrawing() const {
        std::vector<Tube*> out;
        for (auto& b : drawing->object().behaviours())
            if (auto* t = dynamic_cast<Tube*>(b.get()); t && !t->destroyed() && t != drawing) out.push_back(t);
        return out;
    }
};

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// With 100 intervals over 6 units the samples lie 0.06 apart, and what is stored is the sample
// nearest the finger, not the finger's own position.
TEST(drawLinee, DragAppendsSnappedSamplesSpacedApart) {
    DrawScene s;
    s.w.press({-2, 0.1f, 0});
    EXPECT_TRUE(s.draw->isDrawing);
    ASSERT_EQ(s.tubesOnDrawing().size(), 1u);
    Tube* stroke = s.tubesOnDrawing()[0];
    EXPECT_EQ(stroke->radius, drawLinee::kStrokeTubeSize);
    EXPECT_TRUE(s.draw->positions.empty());  // the press frame only starts the stroke

    s.w.moveTo({-1.49f, 0.1f, 0});  // nearest sample: percent 0.25, x = -1.5
    s.w.moveTo({-1.5f, -0.1f, 0});   // the same sample again
    s.w.moveTo({-1.43f, 0.05f, 0});  // x = -1.44: 0.06 away, within the spacing
    s.w.moveTo({-1.3f, 0, 0});       // x = -1.32: 0.18 from the last point
    s.w.moveTo({0, 2, 0});           // off the base: the ray hits nothing
    // (1 + 3) / 0.06 is about 66.7, so sample 67 is nearest, at -3 + 67 * 0.06 = 1.02. The miss
    // just before neither added a point nor ended the stroke.
    s.w.moveTo({1, 0.15f, 0});

    ASSERT_EQ(s.draw->positions.size(), 3u);
    expectNear(s.draw->positions[0], {-1.5f, 0, 0});
    expectNear(s.draw->positions[1], {-1.32f, 0, 0});
    expectNear(s.draw->positions[2], {1.02f, 0, 0});  // the sample nearest to 1
    ASSERT_EQ(s.drawing->spline.pointCount(), 3);
    // The drawing object stands one unit up, so stored points differ from world points; both tubes
    // must give the world positions back.
    for (int i = 0; i < 3; ++i) {
        expectNear(s.drawing->worldPoint(i), s.draw->positions[static_cast<std::size_t>(i)]);
        expectNear(stroke->worldPoint(i), s.draw->positions[static_cast<std::size_t>(i)]);
    }

    s.w.release();
    EXPECT_FALSE(s.draw->isDrawing);
    s.w.moveTo({2, 0, 0});
    EXPECT_EQ(s.draw->positions.size(), 3u);
}

TEST(drawLinee, APointExactlyTheSpacingAwayIsSkipped) {
    // These sample positions have exact float values, so the test meets the limit itself and not a
    // rounding of it.
    DrawScene s(true, true, 4);  // samples 1.5 apart, exactly
    s.draw->pointSpacing = 1.5f;
    s.w.press({-3, 0, 0});
    s.w.moveTo({-2.9f, 0, 0});
    s.w.moveTo({-1.5f, 0, 0});  // 1.5 from the last point: within the spacing
    s.w.moveTo({0.1f, 0, 0});   // 3 away
    ASSERT_EQ(s.draw->positions.size(), 2u);
    expectNear(s.draw->positions[0], {-3, 0, 0});
    expectNear(s.draw->positions[1], {0, 0, 0});
}

TEST(drawLinee, NewPressStartsAFreshStrokeInOneTube) {
    DrawScene s;
    s.w.press({-2, 0, 0});
    s.w.moveTo({-1, 0, 0});
    s.w.moveTo({0, 0, 0});
    s.w.moveTo({1, 0, 0});
    s.w.release();
    ASSERT_EQ(s.drawing->spline.pointCount(), 3);

    s.w.press({2, 0, 0});
    // The old stroke's points are gone, so they cannot trail behind the new one.
    EXPECT_EQ(s.drawing->spline.pointCount(), 0);
    s.w.moveTo({2.5f, 0, 0});
    EXPECT_EQ(s.drawing->spline.pointCount(), 1);
    // One tube, not two: the first stroke's tube must not stay alive beside a second one.
    ASSERT_EQ(s.tubesOnDrawing().size(), 1u);
    EXPECT_EQ(s.tubesOnDrawing()[0]->spline.pointCount(), 1);
}

TEST(drawLinee, ATapWithinOneFrameLeavesNoStrokeRunning) {
    DrawScene s;
    Vec2 at = s.w.screen({-2, 0, 0});
    // Down and up both arrive before the step, so the drawer meets them in one frame. The press
    // still makes a stroke tube, but the release has to win, or the later move would draw with no
    // finger down.
    s.w.backend.input().pointerDown(at);
    s.w.backend.input().pointerUp(at);
    s.w.backend.step();
    EXPECT_FALSE(s.draw->isDrawing);
    EXPECT_EQ(s.tubesOnDrawing().size(), 1u);
    s.w.backend.input().pointerMove(s.w.screen({1, 0, 0}));
    s.w.backend.step();
    EXPECT_TRUE(s.draw->positions.empty());
}

TEST(drawLinee, SpaceKeyStopsTheStrokeAndForgetsItsPoints) {
    DrawScene s;
    s.w.press({-2, 0, 0});
    s.w.moveTo({-1, 0, 0});
    ASSERT_FALSE(s.draw->positions.empty());
    s.w.backend.input().keyDown(Key::Space);
    s.w.backend.step();
    EXPECT_FALSE(s.draw->isDrawing);
    EXPECT_TRUE(s.draw->positions.empty());
    // No release was sent, so the pointer is still down; the key alone must keep this move from
    // drawing.
    s.w.moveTo({1, 0, 0});
    EXPECT_TRUE(s.draw->positions.empty());
}

TEST(drawLinee, SnapsToTheNearestSampleEarlierOnTies) {
    struct Case {
        const char* what;
        int sampleFrequency;
        Vec3 target;
        Vec3 expected;
    };
    // Base from -3 to 3: samples every 6 / frequency units.
    const Case cases[] = {
        {"nearest sample", 4, {0.4f, 1, 0}, {0, 0, 0}},
        {"a tie keeps the lower percent", 4, {-0.75f, 0, 0}, {-1.5f, 0, 0}},
        {"the last sample is included", 4, {9, 0, 0}, {3, 0, 0}},
        {"a frequency below 1 samples the two ends", 0, {-0.5f, 0, 0}, {-3, 0, 0}},
    };
    // At frequency 4 the samples are -3, -1.5, 0, 1.5 and 3. Along x, 0.4 is 0.4 from 0 and 1.1
    // from 1.5; -0.75 is 0.75 from both -1.5 and 0, so the earlier one stays; 9 lies past the end
    // and gets 3. At frequency 0 only -3 and 3 are left, 2.5 and 3.5 away from -0.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawScene s(true, true, c.sampleFrequency);
        expectNear(s.draw->snapToBase(c.target), c.expected);
    }
}

TEST(drawLinee, MissingPartsAreReportedAndNothingIsDrawn) {
    struct Case {
        const char* what;
        bool base, drawing;
    };
    for (Case c : {Case{"no base", false, true}, Case{"no drawing spline", true, false}, Case{"neither", false, false}}) {
        SCOPED_TRACE(c.what);
        DrawScene s(c.base, c.drawing);
        EXPECT_EQ(s.w.logCount("Assign both BaseSpline and DrawingSpline components."), 1);
        // The base tube and its collider exist in each case, so it is the unset pointer, not a
        // missed ray, that keeps the stroke from starting.
        s.w.press({-2, 0, 0});
        s.w.moveTo({0, 0, 0});
        s.w.release();
        EXPECT_FALSE(s.draw->isDrawing);
        EXPECT_TRUE(s.draw->positions.empty());
        EXPECT_TRUE(s.tubesOnDrawing().empty());
    }
    {
        SCOPED_TRACE("sample frequency below 1");
        DrawScene s(true, true, 0);
        EXPECT_EQ(s.w.logCount("drawLinee: sampleFrequency 0 is below 1"), 1);
    }
}

TEST(drawLinee, WithoutACameraTheStrokeGetsNoPoints) {
    AltWorld bare(false);
    auto& d = bare.engine.create("drawer").add<drawLinee>();
    SceneObject& b = bare.engine.create("base");
    Tube& base = b.add<Tube>();
    base.spline = Spline({{-3, 0, 0}, {3, 0, 0}}, SplineKind::Linear);
    b.add<Collider>();
    Tube& drawing = bare.engine.create("drawing").add<Tube>();
    d.baseSpline = &base;
    d.drawingSpline = &drawing;
    bare.backend.step();
    EXPECT_EQ(bare.logCount("drawLinee: no camera"), 1);
    // With no camera to map world positions, screen positions go straight to the backend. The
    // press starts a stroke without needing a ray, but the move has no way to find a point on the
    // base.
    bare.backend.press({540, 960});
    bare.backend.moveTo({600, 960});
    EXPECT_TRUE(d.isDrawing);
    EXPECT_TRUE(d.positions.empty());
}

}  // namespace
}  // namespace qs
