#include "tools/author/Rating.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qs::author {

Rating rateFigure(const LevelData& level, const Solved& solved) {
    Rating r;
    r.tubes = static_cast<int>(level.tubes.size());
    if (r.tubes == 0) return r;
    std::vector<Junction> junctions = findJunctions(level);
    for (const Junction& j : junctions) {
        if (j.degree() >= 3) ++r.branchJunctions;
        if (j.degree() >= 4) ++r.fourWay;
        if (j.degree() % 2 == 1) ++r.oddJunctions;
    }
    double total = 0, curved = 0;
    for (const TubeData& t : level.tubes) {
        double length = Spline(t.points, t.kind, t.closed).length();
        total += length;
        if (t.kind == SplineKind::CatmullRom) curved += length;
    }
    r.curvedShare = total > 0 ? curved / total : 0;
    r.winningStarts = solved.starts.empty() ? 0 : static_cast<double>(solved.winningStarts()) / solved.starts.size();
    r.startJunctions = junctions.empty() ? 0 : static_cast<double>(solved.startJunctions().size()) / junctions.size();
    r.solutions = solved.solutionCount;
    r.capped = solved.capped;
    r.deadEnds = deadEndRate(level);
    std::vector<StrokeStep> winning;
    for (const StartPoint& s : solved.starts)
        if (s.solutions > 0) winning.push_back(s.first);
    r.trapped = deadEndRate(level, winning);

    // What makes a one-stroke figure hard for a person: few places to begin, and from one of
    // them a stroke that follows the rules without a plan still running into a dead end; then
    // the junctions a plan must take into account (two odd ones fix the start and the end,
    // four-way crossings offer a choice twice); size counts, but for less.
    const double start = 3.0 * (1 - r.winningStarts);
    const double traps = 4.0 * r.trapped;
    const double odd = 0.8 * (r.oddJunctions >= 2 ? 1.0 : 0.0);
    const double crossings = 0.8 * std::log(1.0 + r.fourWay);
    const double size = 1.0 * std::log(static_cast<double>(r.tubes));
    r.score = std::max(0.0, start + traps + odd + crossings + size - 1.0);
    return r;
}

Rating rateFigure(const LevelData& level) { return rateFigure(level, solveFigure(level)); }

std::string ratingHeader() {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%-16s %5s %5s %5s %4s %6s %6s %10s %6s %7s %6s", "level", "tubes", "3+way", "4+way", "odd",
                  "curved", "starts", "solutions", "dead", "trapped", "rating");
    return buf;
}

std::string ratingRow(const std::string& name, const Rating& r) {
    char sol[32];
    // An exact count prints in full; a lower bound only to two figures.
    if (!r.capped || r.solutions < 1e6)
        std::snprintf(sol, sizeof sol, "%s%.0f", r.capped ? ">" : "", r.solutions);
    else
        std::snprintf(sol, sizeof sol, "%s%.2g", r.capped ? ">" : "", r.solutions);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%-16s %5d %5d %5d %4d %5.0f%% %5.0f%% %10s %5.0f%% %6.0f%% %6.2f", name.c_str(), r.tubes,
                  r.branchJunctions, r.fourWay, r.oddJunctions, 100 * r.curvedShare, 100 * r.winningStarts, sol,
                  100 * r.deadEnds, 100 * r.trapped, r.score);
    return buf;
}

}  // namespace qs::author
