// quillstroke-author: the level-authoring tool.
//   check FILE...      prints "FILE: OK" or every problem of each level, and every level that
//                      is the same puzzle as one before it; exit 1 on any problem
//   assign FILE...     rebuilds each level's stored neighbour lists the way the game's authoring
//                      operations do (in a headless scene) and writes them back
//   hint FILE...       writes a solution found by the solver as each level's hint
//   solve FILE...      prints each level's solution count, its winning start points and a few
//                      solutions
//   rate FILE...       prints one row per level: what the solver found and the rating
//   fit FILE...        shrinks and centres a level that does not fit the screen's free region
//   generate FAMILY SEED DIFFICULTY FILE
//                      writes a generated figure of a family near the difficulty asked for
//   picture NAME FILE  writes one of the drawn pictures
//   draft NAME FILE    the same, written even where it fails, with its crowded places listed
//   rebuild FILE...    makes each picture or generated figure again from its record of how it
//                      was made (picture name, or family, seed and target), keeping its pack
//   list               names the families and the pictures
//   sheet PNG FILE...  draws every level into one contact sheet with its number and rating
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "content/FigureCheck.h"
#include "content/LevelFile.h"
#include "content/SceneNeighbours.h"
#include "tools/author/Check.h"
#include "tools/author/Figures.h"
#include "tools/author/Layout.h"
#include "tools/author/Rating.h"
#include "tools/author/SamePuzzle.h"
#include "tools/author/Sheet.h"
#include "tools/author/Solver.h"

namespace {

using namespace qs;
using namespace qs::author;

int usage() {
    std::cerr << "usage: quillstroke-author check|assign|hint|solve|rate|fit|rebuild FILE...\n"
                 "       quillstroke-author generate FAMILY SEED DIFFICULTY FILE\n"
                 "       quillstroke-author picture NAME FILE\n"
                 "       quillstroke-author draft NAME FILE\n"
                 "       quillstroke-author list\n"
                 "       quillstroke-author sheet PNG FILE...\n";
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

// Each file on its own, then the files together: no two may be the same puzzle.
int check(const std::vector<std::string>& paths) {
    bool ok = true;
    std::vector<LevelData> levels;
    for (const std::string& path : paths) {
        LevelData level;
        if (!load(path, level)) {
            ok = false;
            continue;
        }
        std::vector<FigureProblem> problems = authorCheck(level, SolverLimits::thorough());
        print(level, problems);
        if (problems.empty()) std::cout << level.file << ": OK\n";
        ok = ok && problems.empty();
        levels.push_back(std::move(level));
    }
    for (auto [a, b] : repeatedPuzzles(levels)) {
        std::cout << levels[b].file << ": the same puzzle as " << levels[a].file << "\n";
        ok = false;
    }
    return ok ? 0 : 1;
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
    std::string why;
    std::vector<HintStepData> before = level.hint;
    if (!writeHint(level, &why)) {
        std::cout << level.file << ": " << why << "\n";
        return false;
    }
    bool changed = before.size() != level.hint.size() ||
                   !std::equal(before.begin(), before.end(), level.hint.begin(), [](const HintStepData& a, const HintStepData& b) {
                       return a.tube == b.tube && a.comingFromOne == b.comingFromOne;
                   });
    if (!save(level, path)) return false;
    std::cout << level.file << ": " << (changed ? "hint written" : "hint already up to date") << " (" << level.hint.size()
              << " steps)\n";
    return true;
}

std::string stepText(StrokeStep s) { return std::to_string(s.tube) + (s.forward ? "+" : "-"); }

bool solve(const std::string& path) {
    LevelData level;
    if (!load(path, level)) return false;
    Solved solved = solveFigure(level, SolverLimits::thorough());
    char count[32];
    std::snprintf(count, sizeof count, "%.0f", solved.solutionCount);  // in full, however large
    std::cout << level.file << ": " << (solved.capped ? "at least " : "") << count << " solutions, "
              << solved.winningStarts() << " of " << solved.starts.size() << " start points win\n";
    std::vector<Junction> junctions = findJunctions(level);
    for (int j : solved.startJunctions()) {
        Vec3 p = junctions[static_cast<std::size_t>(j)].position;
        std::cout << "  start at junction " << j << " (" << p.x << ", " << p.y << ", degree "
                  << junctions[static_cast<std::size_t>(j)].degree() << ")\n";
    }
    for (std::size_t i = 0; i < solved.solutions.size() && i < 5; ++i) {
        std::string line;
        for (StrokeStep s : solved.solutions[i].steps) {
            if (!line.empty()) line += ' ';
            line += stepText(s);
        }
        std::cout << "  " << line << "\n";
    }
    return solved.solutionCount > 0;
}

bool fit(const std::string& path) {
    LevelData level;
    if (!load(path, level)) return false;
    if (!fitFigure(level)) {
        std::cout << level.file << ": fits already\n";
        return true;
    }
    if (!save(level, path)) return false;
    std::cout << level.file << ": shrunk and centred to fit\n";
    return true;
}

int rate(const std::vector<std::string>& paths) {
    std::cout << ratingHeader() << "\n";
    bool ok = true;
    for (const std::string& path : paths) {
        LevelData level;
        if (!load(path, level)) {
            ok = false;
            continue;
        }
        std::cout << ratingRow(level.file, rateFigure(level, solveFigure(level, SolverLimits::thorough()))) << "\n";
    }
    return ok ? 0 : 1;
}

// Saves a made figure and says what it is; 1 when it cannot be saved.
int saveAndReport(const LevelData& level, const std::string& path) {
    if (!save(level, path)) return 1;
    std::cout << path << ": " << level.title << ", " << level.tubes.size() << " tubes, rating "
              << rateFigure(level).score << "\n";
    return 0;
}

int generate(const std::string& family, const std::string& seedText, const std::string& difficultyText,
             const std::string& path) {
    char* end = nullptr;
    unsigned long long seed = std::strtoull(seedText.c_str(), &end, 10);
    if (seedText.empty() || *end) return usage();
    double difficulty = std::strtod(difficultyText.c_str(), &end);
    if (difficultyText.empty() || *end) return usage();
    std::string why;
    std::optional<LevelData> level = generateFigure(family, seed, difficulty, &why);
    if (!level) {
        std::cout << family << ": " << why << "\n";
        return 1;
    }
    return saveAndReport(*level, path);
}

int picture(const std::string& name, const std::string& path, bool draft = false) {
    std::string why;
    std::optional<LevelData> level = drawPicture(name, &why, draft);
    if (draft && level) std::cout << why;
    if (!level) {
        std::cout << name << ": " << why << "\n";
        return 1;
    }
    return saveAndReport(*level, path);
}

// Makes a figure again from the record of how it was made, keeping its pack.
bool rebuild(const std::string& path) {
    LevelData level;
    if (!load(path, level)) return false;
    if (level.made.empty()) {
        std::cout << level.file << ": drawn by hand, left as it is\n";
        return true;
    }
    std::string why;
    std::optional<LevelData> made = level.made.picture.empty()
                                        ? generateFigure(level.made.family, level.made.seed, level.made.target, &why)
                                        : drawPicture(level.made.picture, &why);
    if (!made) {
        std::cout << level.file << ": " << why << "\n";
        return false;
    }
    made->pack = level.pack;
    if (!save(*made, path)) return false;
    std::cout << level.file << ": made again\n";
    return true;
}

int list() {
    std::cout << "families:";
    for (const std::string& f : familyNames()) std::cout << " " << f;
    std::cout << "\npictures:";
    for (const std::string& p : pictureNames()) std::cout << " " << p;
    std::cout << "\n";
    return 0;
}

int sheet(const std::string& png, const std::vector<std::string>& paths) {
    std::vector<SheetEntry> entries;
    bool ok = true;
    for (const std::string& path : paths) {
        LevelData level;
        if (!load(path, level)) {
            ok = false;
            continue;
        }
        SheetEntry e;
        e.rating = rateFigure(level).score;
        e.level = std::move(level);
        entries.push_back(std::move(e));
    }
    std::string error;
    if (!drawSheet(entries, png, &error)) {
        std::cout << error << "\n";
        return 1;
    }
    std::cout << png << ": " << entries.size() << " levels\n";
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "list" && args.empty()) return list();
    if (command == "generate") return args.size() == 4 ? generate(args[0], args[1], args[2], args[3]) : usage();
    if (command == "picture") return args.size() == 2 ? picture(args[0], args[1]) : usage();
    if (command == "draft") return args.size() == 2 ? picture(args[0], args[1], true) : usage();
    if (args.empty()) return usage();
    if (command == "rate") return rate(args);
    if (command == "check") return check(args);
    if (command == "sheet") return args.size() >= 2 ? sheet(args[0], {args.begin() + 1, args.end()}) : usage();
    bool (*run)(const std::string&) = nullptr;
    if (command == "assign") {
        run = assign;
    } else if (command == "hint") {
        run = hint;
    } else if (command == "solve") {
        run = solve;
    } else if (command == "fit") {
        run = fit;
    } else if (command == "rebuild") {
        run = rebuild;
    } else {
        return usage();
    }
    bool ok = true;
    for (const std::string& path : args) ok = run(path) && ok;
    return ok ? 0 : 1;
}
