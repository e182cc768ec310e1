#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/FigureCheck.h"
#include "tools/author/Check.h"
#include "tools/author/Figures.h"
#include "tools/author/Shapes.h"

namespace qs::author {
namespace {

int degreeAt(const LevelData& l, int degree) {
    int n = 0;
    for (const Junction& j : findJunctions(l)) n += j.degree() == degree;
    return n;
}

TEST(PathSet, SplitsWhereverPathsCrossOrTouch) {
    struct Row {
        const char* name;
        PathSet paths;
        std::size_t tubes;
        int fours, threes;
    };
    auto cross = [] { PathSet p("Cross in a box"); p.line({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true).line({{-1, -1}, {1, 1}}).line({{1, -1}, {-1, 1}}); return p; };
    auto tee = [] { PathSet p("Tee"); p.line({{-1, 0}, {1, 0}}).line({{0, 0}, {0, -1.5f}}); return p; };
    auto ring = [] { PathSet p("Ring on a bar"); p.circle({0, 0}, 1).line({{-1.6f, 0}, {1.6f, 0}}); return p; };
    auto curl = [] { PathSet p("Curl"); p.line({{0, 0}, {1, 0}, {1, -1}, {0.5f, -1}, {0.5f, 0}}); return p; };
    const Row rows[] = {
        // Box corners each meet a diagonal (degree 3); the diagonals cross in the middle.
        {"two diagonals", cross(), 8, 1, 4},
        {"a path ending on another", tee(), 3, 0, 1},
        {"a circle crossing a line", ring(), 5, 2, 0},
        // A path that comes back onto itself: a tail and a loop with both ends at one place.
        {"a path ending on itself", curl(), 2, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BuildOptions o;
        o.draft = true;  // four odd junctions in the box are fine for counting pieces
        std::string why;
        std::optional<LevelData> l = buildFigure(row.paths, o, &why);
        ASSERT_TRUE(l.has_value()) << why;
        EXPECT_EQ(l->tubes.size(), row.tubes);
        EXPECT_EQ(degreeAt(*l, 4), row.fours);
        EXPECT_EQ(degreeAt(*l, 3), row.threes);
        // Pieces that meet share their end points exactly.
        std::vector<FigureProblem> p = checkFigure(*l);
        for (const FigureProblem& f : p) EXPECT_EQ(f.what.find("coincide exactly"), std::string::npos) << f.field << ": " << f.what;
    }
}

TEST(PathSet, RefusesWhatCannotBeALevelAndPrunesWhenAsked) {
    PathSet apart("Apart");
    apart.line({{0, 0}, {1, 0}}).line({{0, 1}, {1, 1}});
    std::string why;
    EXPECT_FALSE(buildFigure(apart, {}, &why).has_value());
    EXPECT_EQ(why, "the paths are not all joined");

    PathSet grid("Grid");
    for (int i = 0; i <= 3; ++i) grid.line({{0, static_cast<float>(i)}, {3, static_cast<float>(i)}}).line({{static_cast<float>(i), 0}, {static_cast<float>(i), 3}});
    EXPECT_FALSE(buildFigure(grid, {}, &why).has_value());
    EXPECT_NE(why.find("junctions of odd degree"), std::string::npos);
    BuildOptions prune;
    prune.prune = 7;
    std::optional<LevelData> l = buildFigure(grid, prune, &why);
    ASSERT_TRUE(l.has_value()) << why;
    EXPECT_LE(oddJunctionCount(findJunctions(*l)), 2);
    EXPECT_TRUE(authorCheck(*l).empty());

    // Two long tubes side by side, closer than a finger can tell apart.
    PathSet close("Close");
    close.line({{0, 0}, {3, 0}}).line({{0, 0.25f}, {3, 0.25f}}).line({{0, 0}, {0, 0.25f}});
    EXPECT_FALSE(buildFigure(close, {}, &why).has_value());
    EXPECT_NE(why.find("closer than a tube's width"), std::string::npos) << why;
}

TEST(Generator, EveryFamilyMakesLevelsThatPassTheCheck) {
    for (const std::string& family : familyNames()) {
        SCOPED_TRACE(family);
        int made = 0;
        for (std::uint64_t seed = 1; seed <= 4 && made < 1; ++seed) {
            std::string why;
            std::optional<LevelData> l = generateFigure(family, seed, 3, &why, 3);
            if (!l) continue;
            ++made;
            EXPECT_FALSE(l->title.empty());
            for (const FigureProblem& p : authorCheck(*l)) ADD_FAILURE() << l->title << ": " << p.field << ": " << p.what;
        }
        EXPECT_GE(made, 1);
    }
    std::string why;
    EXPECT_FALSE(generateFigure("no such family", 1, 5, &why).has_value());
    // The same seed gives the same figure.
    EXPECT_EQ(generateFigure("webs", 3, 6, &why, 2)->tubes.size(), generateFigure("webs", 3, 6, &why, 2)->tubes.size());
}

// Where one curve is cut into two tubes (a ring met by a line, a circle crossed by one, a
// curve met by its own end), the two tubes leave the cut along one tangent: the game leaves a
// curve's end along the chord to its next point, so a chord that leans into the bend is a corner.
TEST(PathSet, ArcsOfOneCurveMeetWithoutACorner) {
    struct Row {
        const char* name;
        PathSet paths;
    };
    auto hand = [] { PathSet p("Ring with a hand"); p.circle({0, 0}, 1).line({{0, 1}, {0, 0}}); return p; };
    auto bar = [] { PathSet p("Ring on a bar"); p.circle({0, 0}, 1).line({{-1.6f, 0.3f}, {1.6f, 0.3f}}); return p; };
    auto stick = [] {
        PathSet p("Oval on a stick");
        std::vector<Vec2> oval;
        for (int k = 0; k < 10; ++k) oval.push_back({std::cos(0.2f * kPiF * k), 0.6f * std::sin(0.2f * kPiF * k)});
        p.curve(oval, true).line({oval[7], {0.2f, -1.8f}});
        return p;
    };
    const Row rows[] = {{"a line ending on a circle", hand()}, {"a line crossing a circle", bar()}, {"a line ending on an oval's point", stick()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        std::optional<LevelData> l = buildFigure(row.paths, {}, &why);
        ASSERT_TRUE(l.has_value()) << why;
        int pairs = 0;
        for (const Junction& j : findJunctions(*l)) {
            std::vector<Vec2> out;  // the way each curved end leaves the junction
            for (TubeEnd e : j.ends) {
                const TubeData& t = l->tubes[static_cast<std::size_t>(e.tube)];
                if (t.kind != SplineKind::CatmullRom || t.closed) continue;
                std::size_t n = t.points.size();
                Vec3 a = t.points[e.end ? n - 1 : 0], b = t.points[e.end ? n - 2 : 1];
                float len = std::hypot(b.x - a.x, b.y - a.y);
                out.push_back({(b.x - a.x) / len, (b.y - a.y) / len});
            }
            for (std::size_t x = 0; x < out.size(); ++x) {
                for (std::size_t y = x + 1; y < out.size(); ++y) {
                    float turn = std::acos(std::clamp(-(out[x].x * out[y].x + out[x].y * out[y].y), -1.0f, 1.0f)) * 180 / kPiF;
                    if (turn > 45) continue;  // ends that do not continue one another
                    ++pairs;
                    EXPECT_LT(turn, 3.0f) << "corner at (" << j.position.x << ", " << j.position.y << ")";
                }
            }
        }
        EXPECT_GT(pairs, 0);
    }
}

TEST(Pictures, EveryPictureIsALevel) {
    ASSERT_GE(pictureNames().size(), 20u);
    for (const std::string& name : pictureNames()) {
        SCOPED_TRACE(name);
        std::string why;
        std::optional<LevelData> l = drawPicture(name, &why);
        ASSERT_TRUE(l.has_value()) << why;
        for (const FigureProblem& p : authorCheck(*l)) ADD_FAILURE() << p.field << ": " << p.what;
    }
}

}  // namespace
}  // namespace qs::author
