// Splines of exactly the same shape share their tables and whole-tube meshes, and nothing else
// does: a near shape, a changed shape or a shape built after every holder went measures afresh.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/engine.h"
#include "platform/splines.h"

namespace qs {
namespace {

const std::vector<Vec3> kCurve = {{0, 0, 0}, {1, 0.7f, 0}, {2, -0.3f, 0}, {3.5f, 0.2f, 0}};

bool sameMesh(const Mesh& a, const Mesh& b) {
    return a.positions.size() == b.positions.size() && a.indices == b.indices &&
           std::memcmp(a.positions.data(), b.positions.data(), a.positions.size() * sizeof(Vec3)) == 0 &&
           std::memcmp(a.normals.data(), b.normals.data(), a.normals.size() * sizeof(Vec3)) == 0;
}

TEST(SharedShape, OnlyExactlyEqualLiveShapesShareTables) {
    Spline a(kCurve);
    const SplineCache* tables = &a.cache();
    EXPECT_EQ(&Spline(kCurve).cache(), tables);

    std::vector<Vec3> near = kCurve;
    near[2].y = std::nextafter(near[2].y, 1.0f);
    const std::pair<const char*, Spline> others[] = {
        {"one coordinate a step away", Spline(near)},
        {"other kind", Spline(kCurve, SplineKind::Linear)},
        {"closed", Spline(kCurve, SplineKind::CatmullRom, true)},
    };
    for (const auto& [name, other] : others) {
        EXPECT_NE(&other.cache(), tables) << name;
        EXPECT_NE(other.length(), a.length()) << name;
    }

    // A changed copy measures its own shape; the original keeps its tables.
    Spline b(kCurve);
    b.cache();
    b.setPoint(3, {5, 0, 0});
    EXPECT_NE(&b.cache(), tables);
    EXPECT_GT(b.length(), a.length());
    EXPECT_EQ(&a.cache(), tables);
}

TEST(SharedShape, TablesOutliveNoHolderAndMatchAFreshBuild) {
    double expected;
    {
        Spline first(kCurve);
        expected = first.length();
    }
    // Every holder is gone: the next spline of that shape builds, and gets the same answer.
    Spline again(kCurve);
    EXPECT_EQ(again.length(), expected);
    // Copies taken before the tables were built find the shared ones too.
    Spline original(kCurve);
    Spline copy = original;
    EXPECT_EQ(&original.cache(), &again.cache());
    EXPECT_EQ(&copy.cache(), &again.cache());
}

TEST(SharedShape, TubesShownWholeShareOneMeshPerRadiusAndSides) {
    Engine engine;
    Tube& a = engine.create("a").add<Tube>();
    Tube& b = engine.create("b").add<Tube>();
    Tube& thin = engine.create("thin").add<Tube>();
    for (Tube* t : {&a, &b, &thin}) t->spline = Spline(kCurve);
    thin.radius = a.radius * 0.8f;

    EXPECT_EQ(&a.mesh(), &b.mesh());
    EXPECT_NE(&thin.mesh(), &a.mesh());
    EXPECT_TRUE(sameMesh(a.mesh(), buildTubeMesh(a.spline, 0, 1, a.radius, a.sides)));
    EXPECT_TRUE(sameMesh(thin.mesh(), buildTubeMesh(thin.spline, 0, 1, thin.radius, thin.sides)));

    // Leaving the whole range gives the tube its own mesh of the part, and coming back the whole.
    a.setClipRange(0, 0.4);
    EXPECT_TRUE(sameMesh(a.mesh(), buildTubeMesh(a.spline, 0, 0.4, a.radius, a.sides)));
    EXPECT_TRUE(sameMesh(b.mesh(), buildTubeMesh(b.spline, 0, 1, b.radius, b.sides)));
    a.setClipRange(0, 1);
    EXPECT_EQ(&a.mesh(), &b.mesh());

    // A shape change moves the tube off the shared mesh; the other keeps it.
    b.spline.setPoint(0, {-1, 0, 0});
    EXPECT_TRUE(sameMesh(b.mesh(), buildTubeMesh(b.spline, 0, 1, b.radius, b.sides)));
    EXPECT_FALSE(sameMesh(a.mesh(), b.mesh()));
    EXPECT_TRUE(sameMesh(a.mesh(), buildTubeMesh(a.spline, 0, 1, a.radius, a.sides)));
    EXPECT_EQ(a.meshBuilds(), 3);
}

}  // namespace
}  // namespace qs
