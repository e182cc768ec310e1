// quillstroke-author: the level-authoring tool.
//   check FILE...   prints "FILE: OK" or every problem of each level; exit 1 on any problem
//   assign FILE...  rebuilds each level's stored neighbour lists the way the game's authoring
//                   operations do (in a headless scene) and writes them back
//   hint FILE...    finds a stroke that draws each level and writes it back as the hint
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "content/FigureCheck.h"
#include "content/LevelFile.h"
#include "content/SceneNeighbours.h"

namespace {

using namespace qs;

int usage() {
    std::cerr << "usage: quillstroke-author check FILE...\n"
                 "       quillstroke-author assign FILE...\n"
                 "       quillstroke-author hint FILE...\n";
    return 2;
}

bool load(const std::string& path, LevelData& out) {
    LevelLoad load = loadLevelFile(path);
    if (!load.ok()) {
        std::cout << load.error->message() << "\n";
        return false;
    }
    out = std::move(load.level);
    return true;
}

bool save(const LevelData& level, const std::string& path) {
    std::string error;
    if (saveLevelFile(level, path, &error)) return true;
    std::cout << error << "\n";
    return false;
}

void print(const LevelData& level, const std::vector<FigureProblem>& problems) {
    for (const FigureProblem& p : problems) std::cout << level.file << ": " << p.field << ": " << p.what << "\n";
}

bool check(const std::string& path) {
    LevelData level;
    if (!load(path, level)) return false;
    std::vector<FigureProblem> problems = checkFigure(level);
    // The stored lists must also be what the game's own refAssign builds in a scene.
    SceneLists scene = sceneNeighbours(level);
    problems.insert(problems.end(), scene.problems.begin(), scene.problems.end());
    std::vector<FigureProblem> differ = compareNeighbours(level, scene.lists, "the scene's refAssign");
    problems.insert(problems.end(), differ.begin(), differ.end());
    print(level, problems);
    if (problems.empty()) std::cout << level.file << ": OK\n";
    return problems.empty();
}

bool assign(const std::string& path) {
    LevelData level;
    if (!load(path, level)) return false;
    SceneLists scene = sceneNeighbours(level);
    if (!scene.problems.empty()) {
        print(level, scene.problems);
        return false;
    }
    // The scene and the pure computation must agree, or one of them is wrong: write nothing.
    LevelData computed = level;
    assignNeighbours(computed);
    std::vector<FigureProblem> disagree = compareNeighbours(computed, scene.lists, "the scene's refAssign");
    if (!disagree.empty()) {
        print(level, disagree);
        std::cout << level.file << ": the scene and the geometry disagree; nothing written\n";
        return false;
    }
    bool stale = !compareNeighbours(level, scene.lists).empty();
    for (std::size_t t = 0; t < level.tubes.size(); ++t) {
        level.tubes[t].toStartFromZero = scene.lists[t].toStartFromZero;
        level.tubes[t].toStartFromOne = scene.lists[t].toStartFromOne;
    }
    if (!save(level, path)) return false;
    std::cout << level.file << ": " << (stale ? "stored lists rebuilt" : "stored lists already up to date") << "\n";
    return true;
}

bool hint(const std::string& path) {
    LevelData level;
    if (!load(path, level)) return false;
    // A hint found over stale lists would teach a stroke the game does not allow.
    if (!compareNeighbours(level, computeNeighbours(level)).empty()) {
        std::cout << level.file << ": stored lists differ from the geometry; run assign first\n";
        return false;
    }
    std::optional<std::vector<StrokeStep>> stroke = findStroke(level);
    if (!stroke) {
        std::cout << level.file << ": no stroke draws the whole figure\n";
        return false;
    }
    if (level.tutorial) {
        for (StrokeStep s : *stroke) {
            if (!s.forward) {
                std::cout << level.file << ": the stroke found draws tube " << s.tube
                          << " backward, but the tutorial reveals forward only (reverse that tube's points)\n";
                return false;
            }
        }
    }
    std::vector<HintStepData> steps = hintFromStroke(*stroke);
    bool changed = steps.size() != level.hint.size() ||
                   !std::equal(steps.begin(), steps.end(), level.hint.begin(), [](const HintStepData& a, const HintStepData& b) {
                       return a.tube == b.tube && a.comingFromOne == b.comingFromOne;
                   });
    level.hint = std::move(steps);
    // The tutorial hand follows each step's tube; a new hint needs new guide paths.
    if (level.tutorial && (changed || level.guides.size() != level.hint.size())) {
        level.guides.clear();
        for (const HintStepData& h : level.hint) level.guides.push_back(level.tubes[static_cast<std::size_t>(h.tube)].points);
    }
    if (!save(level, path)) return false;
    std::cout << level.file << ": " << (changed ? "hint written" : "hint already up to date") << " (" << level.hint.size()
              << " steps)\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    bool (*run)(const std::string&) = nullptr;
    if (command == "check") {
        run = check;
    } else if (command == "assign") {
        run = assign;
    } else if (command == "hint") {
        run = hint;
    } else {
        return usage();
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i) ok = run(argv[i]) && ok;
    return ok ? 0 : 1;
}
