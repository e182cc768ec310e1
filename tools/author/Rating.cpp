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

    // Size counts most, with diminishing returns. Then what a player must plan for: how often
    // an unplanned stroke fails, how few junctions a winning stroke can begin at and how few
    // start points win; these matter less on a small figure, which is taken in at a glance.
    // Then how many junctions offer a choice, how rare the solutions are, and a little for
    // curves, which are slower to trace.
    const double n = r.tubes;
    const double plan = std::min(1.0, std::log(n) / std::log(16.0));
    const double size = 1.8 * std::log(n);
    const double planning = plan * (1.5 * r.deadEnds + 2.0 * (1 - r.startJunctions) + 0.5 * (1 - r.winningStarts));
    const double branching = 0.9 * std::log(1.0 + r.branchJunctions);
    const double scarce = 0.5 * std::clamp(2 - std::log10(std::max(1.0, r.solutions)), 0.0, 2.0) / 2;
    const double curves = 0.2 * r.curvedShare;
    r.score = std::max(0.0, size + planning + branching + scarce + curves - 1.8);
    return r;
}

Rating rateFigure(const LevelData& level) { return rateFigure(level, solveFigure(level)); }

std::string ratingHeader() {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%-16s %5s %5s %4s %6s %6s %6s %10s %6s %6s", "level", "tubes", "3+way", "odd", "curved",
                  "starts", "at", "solutions", "dead", "rating");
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
    std::snprintf(buf, sizeof buf, "%-16s %5d %5d %4d %5.0f%% %5.0f%% %5.0f%% %10s %5.0f%% %6.2f", name.c_str(), r.tubes,
                  r.branchJunctions, r.oddJunctions, 100 * r.curvedShare, 100 * r.winningStarts, 100 * r.startJunctions, sol,
                  100 * r.deadEnds,
                  r.score);
    return buf;
}

}  // namespace qs::author
