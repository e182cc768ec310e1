// An accepted level file goes through everything the authoring check and the game do with it:
// neighbours from the geometry, junctions, the stroke search, the full check, and the scene
// built and run for a few frames, with and without the stored lists.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "backends/headless/HeadlessBackend.h"
#include "content/FigureCheck.h"
#include "content/LevelBuilder.h"
#include "content/LevelFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Keeps one input's work small: the stroke search is exponential in the worst case.
constexpr std::size_t kMostTubes = 12;
constexpr std::size_t kMostPoints = 64;

void buildAndRun(const qs::LevelData& level) {
    qs::Engine engine;
    qs::HeadlessBackend backend(engine);
    qs::BuiltLevel built = qs::buildLevel(engine, level);
    QS_FUZZ_CHECK(built.root != nullptr);
    QS_FUZZ_CHECK(built.tubes.size() == level.tubes.size());
    backend.run(3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qs::LevelLoad load = qs::parseLevel(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!load.ok() || load.level.tubes.size() > kMostTubes) return 0;
    for (const qs::TubeData& t : load.level.tubes)
        if (t.points.size() > kMostPoints) return 0;

    qs::LevelData level = std::move(load.level);
    buildAndRun(level);
    qs::checkFigure(level);

    qs::assignNeighbours(level);
    QS_FUZZ_CHECK(qs::compareNeighbours(level, qs::computeNeighbours(level)).empty());
    const auto junctions = qs::findJunctions(level);
    QS_FUZZ_CHECK(qs::oddJunctionCount(junctions) % 2 == 0);
    if (auto stroke = qs::findStroke(level, 20000)) {
        QS_FUZZ_CHECK(!qs::replayStroke(level, *stroke));
        QS_FUZZ_CHECK(qs::strokeFromHint(qs::hintFromStroke(*stroke)) == *stroke);
    }
    buildAndRun(level);
    return 0;
}
