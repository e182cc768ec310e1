#pragma once
// The neighbour lists as the game's own authoring operations build them: the figure is built in
// a headless engine by the level builder, every tube record runs clearRef() then refAssign(),
// the figure root runs GetAllReference(), and the records are read back as tube indices.
#include <string>
#include <vector>

#include "content/FigureCheck.h"
#include "content/LevelData.h"

namespace qs {

struct SceneLists {
    std::vector<TubeNeighbours> lists;  // one per tube, in the data's order
    std::vector<FigureProblem> problems;  // records the scene could not fill as it should
};

SceneLists sceneNeighbours(const LevelData& level);

}  // namespace qs
