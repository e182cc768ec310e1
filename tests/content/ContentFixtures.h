#pragma once
// Small figures built in code, and a scratch folder, for the level file and figure tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "content/FigureCheck.h"
#include "content/LevelData.h"
#include "support/TempDir.h"

namespace qs::test {

inline TubeData tube(std::initializer_list<Vec3> points, SplineKind kind = SplineKind::Linear, bool closed = false) {
    TubeData t;
    t.kind = kind;
    t.closed = closed;
    t.radius = 0.18f;
    t.points = points;
    return t;
}

inline LevelData figure(std::initializer_list<TubeData> tubes) {
    LevelData level;
    level.file = "fixture.json";
    level.tubes = tubes;
    return level;
}

// A figure with its lists assigned and a hint found by the search, as the tool leaves it.
inline LevelData authored(LevelData level) {
    assignNeighbours(level);
    if (auto stroke = findStroke(level)) level.hint = hintFromStroke(*stroke);
    return level;
}

// Four corners of a square with one diagonal: two junctions of degree 3, so it is drawable
// from one of them to the other.
inline LevelData squareWithDiagonal() {
    return figure({
        tube({{-1, -1, 0}, {1, -1, 0}}),
        tube({{1, -1, 0}, {1, 1, 0}}),
        tube({{1, 1, 0}, {-1, 1, 0}}),
        tube({{-1, 1, 0}, {-1, -1, 0}}),
        tube({{-1, -1, 0}, {1, 1, 0}}),
    });
}

// A fresh folder removed with everything in it at the end.
using ScratchFolder = TempDir;

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qs::test
