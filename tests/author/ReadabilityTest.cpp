#include <gtest/gtest.h>

#include "../content/ContentFixtures.h"
#include "tools/author/Readability.h"

namespace qs::author {
namespace {

using test::figure;
using test::tube;

std::string problems(const LevelData& level) {
    std::string out;
    for (const FigureProblem& p : readabilityProblems(level)) out += p.what + "\n";
    return out;
}

TEST(Readability, FindsEveryFigureAPlayerCannotRead) {
    const SplineKind curve = SplineKind::CatmullRom;
    struct Row {
        const char* name;
        LevelData level;
        const char* expect;  // a part of the first problem; empty: the figure reads
    };
    const Row rows[] = {
        // Tubes of radius 0.18 keep 0.48 between their centre lines.
        {"a square with a diagonal", figure({tube({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}), tube({{2, 2, 0}, {0, 2, 0}, {0, 0, 0}}),
                                             tube({{0, 0, 0}, {2, 2, 0}})}),
         ""},
        {"two bars side by side", figure({tube({{0, 0, 0}, {3, 0, 0}}), tube({{0, 0.4f, 0}, {3, 0.4f, 0}})}),
         "run closer than a tube's width"},
        // Ends of two tubes close together but not at a junction they share.
        {"two ends near each other", figure({tube({{0, 0, 0}, {2, 0, 0}}), tube({{2.4f, 0, 0}, {2.4f, 2, 0}})}),
         "run closer than a tube's width"},
        // Two tubes leave a junction at ten degrees: still one band at the edge of its disc.
        {"a sharp fork", figure({tube({{0, 0, 0}, {3, 0, 0}}), tube({{0, 0, 0}, {2.95f, 0.52f, 0}})}), "as one band"},
        // A lens between two junctions whose halves never part by a tube's width.
        {"a thin lens", figure({tube({{0, 0, 0}, {0.5f, 0.15f, 0}, {1, 0, 0}}, curve), tube({{0, 0, 0}, {0.5f, -0.15f, 0}, {1, 0, 0}}, curve)}),
         "as one band"},
        // The same fork opened to a right angle reads, though its tubes touch near the junction.
        {"a right-angled fork", figure({tube({{0, 0, 0}, {3, 0, 0}}), tube({{0, 0, 0}, {0, 3, 0}})}), ""},
        {"a bar over a junction", figure({tube({{0, 0, 0}, {2, 0, 0}}), tube({{2, 0, 0}, {2, 2, 0}}), tube({{1.8f, -1, 0}, {1.8f, 3, 0}})}),
         "runs over the junction"},
        // Three points whose ends coincide: the curve runs out and straight back.
        {"a spike", figure({tube({{0, 0, 0}, {0.8f, 0, 0}, {0, 0, 0}}, curve), tube({{0, 0, 0}, {-2, 0, 0}})}),
         "doubles back on itself"},
        {"a hairpin", figure({tube({{0, 0, 0}, {3, 0, 0}, {3, 0.3f, 0}, {0, 0.3f, 0}})}), "comes back beside itself"},
        {"a small ring", figure({tube({{0, 0, 0}, {0.3f, 0, 0}, {0.15f, 0.3f, 0}}, curve, true)}), "hole narrower than the tube"},
        {"a ring that reads", figure({tube({{0, 0, 0}, {1.2f, 0, 0}, {0.6f, 1.1f, 0}}, curve, true)}), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string found = problems(row.level);
        if (*row.expect == 0)
            EXPECT_EQ(found, "");
        else
            EXPECT_NE(found.find(row.expect), std::string::npos) << found;
    }
}

}  // namespace
}  // namespace qs::author
