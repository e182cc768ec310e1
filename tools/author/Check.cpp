/*
 * Judges a level for the author and writes its hint, both resting on the solver. The check gathers
 * problems from every stage into one list instead of stopping at the first, with the solver run
 * last. Writing a hint solves the figure, picks one stroke and stores it as steps, changing the
 * level only once a stroke is found.
 */
#include "tools/author/Check.h"

#include <algorithm>

#include "content/SceneNeighbours.h"
#include "tools/author/Readability.h"
#include "tools/author/Solver.h"

namespace qs::author {

std::vector<FigureProblem> authorCheck(const LevelData& level, const SolverLimits& limits) {
    std::vector<FigureProblem> problems = checkFigure(level);
    SceneLists scene = sceneNeighbours(level);
    problems.insert(problems.end(), scene.problems.begin(), scene.problems.end());
    std::vector<FigureProblem> differ = compareNeighbours(level, scene.lists, "the scene's refAssign");
    problems.insert(problems.end(), differ.begin(), differ.end());
    // Without tubes there is nothing to read or solve, so only the problems found so far are
    // returned.
    if (level.tubes.empty()) return problems;
    std::vector<FigureProblem> unread = readabilityProblems(level);
    problems.insert(problems.end(), unread.begin(), unread.end());

    Solved solved = solveFigure(level, limits);
    if (solved.solutionCount <= 0) {
        problems.push_back({"tubes", solved.capped ? "the solver gave up before finding a solution"
                                                   : "no stroke the game's rules allow draws the whole figure"});
    }
    bool hintReported = false;
    // Tests for a prefix: a field such as "hint[2]" counts too. A hint already reported is not
    // also compared with the solutions.
    for (const FigureProblem& p : problems) hintReported = hintReported || p.field.rfind("hint", 0) == 0;
    if (!hintReported && !level.hint.empty() && !solved.admits(level, strokeFromHint(level.hint)))
        problems.push_back({"hint", "not one of the solutions the game's rules allow"});
    return problems;
}

bool writeHint(LevelData& level, std::string* why) {
    Solved solved = solveFigure(level);
    std::optional<std::vector<StrokeStep>> stroke = hintStroke(level, solved, level.tutorial);
    if (!stroke) {
        if (why) {
            *why = level.tutorial && solved.solutionCount > 0
                       ? "every solution draws some tube backward, but the tutorial reveals forward only "
                         "(reverse that tube's points)"
                       : "no stroke draws the whole figure";
        }
        return false;
    }
    std::vector<HintStepData> steps = hintFromStroke(*stroke);
    // Must run before the move below replaces the old hint. The sizes are compared first because
    // std::equal reads as many old steps as there are new ones.
    bool same = steps.size() == level.hint.size() &&
                std::equal(steps.begin(), steps.end(), level.hint.begin(), [](const HintStepData& a, const HintStepData& b) {
                    return a.tube == b.tube && a.comingFromOne == b.comingFromOne;
                });
    level.hint = std::move(steps);
    // The tutorial hand follows each step's tube; guides drawn for the same hint are kept.
    if (level.tutorial && (!same || level.guides.size() != level.hint.size())) {
        // One guide per step, copied from its tube's points: an unchanged hint of five steps with
        // four guides still gets all five anew.
        level.guides.clear();
        for (const HintStepData& h : level.hint) level.guides.push_back(level.tubes[static_cast<std::size_t>(h.tube)].points);
    }
    return true;
}

}  // namespace qs::author
