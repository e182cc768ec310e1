/*
 * Derives the neighbour lists of a figure by building it in a temporary engine and letting the
 * board's scripts find them. The stored lists are stripped from a copy first; each record is then
 * cleared and reassigned before the root gathers its references. The pointers found are turned
 * into tube indices, and mismatches are reported beside the lists.
 */
#include "content/SceneNeighbours.h"

#include <algorithm>

#include "board/LevelScript.h"
#include "board/refScript.h"
#include "content/LevelBuilder.h"
#include "platform/engine.h"

namespace qs {

namespace {

// Maps each tube pointer to its position in `tubes`. A null or unknown tube is reported under its
// index in `refs` and dropped, so the output can be shorter than the input.
std::vector<NeighbourData> readBack(const std::vector<nextTubeRef>& refs, const std::vector<Tube*>& tubes,
                                    const std::string& field, std::vector<FigureProblem>& problems) {
    std::vector<NeighbourData> out;
    for (std::size_t k = 0; k < refs.size(); ++k) {
        auto it = std::find(tubes.begin(), tubes.end(), refs[k].tube);
        if (!refs[k].tube || it == tubes.end()) {
            problems.push_back({field + "[" + std::to_string(k) + "]", "the scene's refAssign found a node with no tube"});
            continue;
        }
        out.push_back({static_cast<int>(it - tubes.begin()), refs[k].comingFromOne});
    }
    return out;
}

}  // namespace

SceneLists sceneNeighbours(const LevelData& level) {
    SceneLists result;
    // Only the geometry goes in: whatever the file stores must not leak into the scene's answer.
    LevelData geometry = level;
    for (TubeData& t : geometry.tubes) {
        t.toStartFromZero.clear();
        t.toStartFromOne.clear();
    }
    Engine engine;
    BuiltLevel built = buildLevel(engine, geometry);
    for (refScript* record : built.records) {
        // Emptied so the check after GetAllReference cannot pass on a value left by buildLevel.
        record->currentSpline = nullptr;
        record->clearRef();
        record->refAssign();
    }
    built.level->GetAllReference();

    for (std::size_t i = 0; i < built.records.size(); ++i) {
        const refScript& record = *built.records[i];
        const std::string field = "tubes[" + std::to_string(i) + "]";
        if (record.currentSpline != built.tubes[i])
            result.problems.push_back({field, "GetAllReference did not give the record its own tube"});
        TubeNeighbours lists;
        lists.toStartFromZero = readBack(record.toStartFromZero, built.tubes, field + ".toStartFromZero", result.problems);
        lists.toStartFromOne = readBack(record.toStartFromOne, built.tubes, field + ".toStartFromOne", result.problems);
        result.lists.push_back(std::move(lists));
    }
    return result;
}

}  // namespace qs
