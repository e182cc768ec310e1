// The figure's progress: the slider shows the drawn length over the figure's total length, each
// completed tube counted once, and starts again from 0 after a failure.
#include "BoardFixture.h"

namespace qs::test {
namespace {

TEST_F(Board, SliderShowsHalfATubeOverTheWholeFigure) {
    build(corner());
    EXPECT_FLOAT_EQ(level().totalLength, 4);
    pressOn(0, 0.0);
    draw(0, 0.0, 0.5);
    EXPECT_NEAR(bar().value(), 0.25f, 0.002f);
    EXPECT_NEAR(level().distanceTraveled, 1.0f, 0.005f);
}

// Both tubes are 2 long. Recognising the completed tube by its length alone would take every
// report about the second tube for a repeat of the first, and the slider would stay at 0.5.
TEST_F(Board, TubeOfTheSameLengthAsTheOneJustCompletedIsCounted) {
    build(corner());
    pressOn(0, 0.0);
    draw(0, 0.0, 1.0);
    ASSERT_TRUE(tube(0).IsCompleted);
    EXPECT_NEAR(bar().value(), 0.5f, 1e-4f);
    draw(1, 0.0, 0.5);
    EXPECT_NEAR(bar().value(), 0.75f, 0.002f);
}

// The bar counts the drawn part of a tube from the end the stroke came in by. A tube entered
// at its far end and counted from its start would jump to nearly full and then run down.
TEST_F(Board, ProgressGrowsFromTheEndTheStrokeEnteredBy) {
    struct Case {
        const char* what;
        double from, to;
    };
    const Case cases[] = {{"from the start", 0.0, 0.5}, {"from the far end", 1.0, 0.5}, {"from the far end, a little", 1.0, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(withNeighbours({line({-2, 0, 0}, {2, 0, 0})}, "bar"));
        ASSERT_FLOAT_EQ(level().totalLength, 4);
        pressOn(0, c.from);
        float last = 0;
        for (int k = 1; k <= 10; ++k) {
            backend.moveTo(onTube(0, c.from + (c.to - c.from) * k / 10));
            EXPECT_GE(bar().value(), last - 1e-4f) << "the bar went back at step " << k;
            last = bar().value();
        }
        EXPECT_NEAR(bar().value(), std::fabs(c.to - c.from), 0.01f);
        release();
        backend.runFor(1.0);
    }
}

TEST_F(Board, RepeatedCompletionReportIsCountedOnce) {
    Engine e;
    Tube* a = &e.create("a").add<Tube>();
    Tube* b = &e.create("b").add<Tube>();
    struct Report {
        float drawn, total;
        const Tube* tube;
    };
    struct Case {
        const char* what;
        std::vector<Report> reports;
        float distance;
    };
    const Case cases[] = {
        {"same tube twice", {{2, 2, a}, {2, 2, a}}, 2},
        {"next tube of equal length", {{2, 2, a}, {1, 2, b}}, 3},
        {"next tube completed", {{2, 2, a}, {1, 2, b}, {2, 2, b}}, 4},
        {"unnamed, equal length", {{2, 2, nullptr}, {1, 2, nullptr}}, 2},
        {"unnamed, other length", {{2, 2, nullptr}, {1, 3, nullptr}}, 3},
    };
    for (const Case& c : cases) {
        LevelScript& level = e.create("figure").add<LevelScript>();
        level.totalLength = 10;
        for (const Report& r : c.reports) level.UpdateProgress(r.drawn, r.total, r.tube);
        EXPECT_FLOAT_EQ(level.distanceTraveled, c.distance) << c.what;
        level.levelFailed();
        EXPECT_EQ(level.distanceTraveled, 0) << c.what;
        EXPECT_FALSE(level.isPreviousLineCompleted) << c.what;
    }
}

TEST_F(Board, FigureWithoutTubesShowsNoProgressAndSaysWhy) {
    build(withNeighbours({}, "empty"));
    EXPECT_EQ(level().totalLength, 0);
    EXPECT_EQ(level().fill(), 0);
    EXPECT_TRUE(engine.log().contains("empty.json: the figure has no tubes"));
    EXPECT_TRUE(engine.log().contains("has no length to draw"));
    backend.tap(screen({0, 0, 0}));
}

TEST_F(Board, TutorialHandHidesAtTheFirstPress) {
    LevelData d = corner();
    d.tutorial = true;
    d.guides = {{{-2, 0, 0}, {0, 0, 0}}};
    build(d);
    ASSERT_NE(level().Hand, nullptr);
    EXPECT_TRUE(level().Hand->activeSelf());
    backend.run(10);
    EXPECT_TRUE(level().Hand->activeSelf());
    backend.tap(screen({0, 4, 0}));
    EXPECT_FALSE(level().Hand->activeSelf());
}

}  // namespace
}  // namespace qs::test
