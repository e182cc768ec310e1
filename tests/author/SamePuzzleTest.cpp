#include <gtest/gtest.h>

#include "../content/ContentFixtures.h"
#include "tools/author/SamePuzzle.h"

namespace qs::author {
namespace {

using test::figure;
using test::tube;

TEST(SamePuzzle, MatchesTheGraphWhateverTheDrawingNumberingOrDirection) {
    const SplineKind curve = SplineKind::CatmullRom;
    // A square with one diagonal: four corners, five tubes.
    LevelData square = figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{1, 0, 0}, {1, 1, 0}}), tube({{1, 1, 0}, {0, 1, 0}}),
                               tube({{0, 1, 0}, {0, 0, 0}}), tube({{0, 0, 0}, {1, 1, 0}})});
    // The same graph drawn as curves elsewhere, tubes in another order and some reversed.
    LevelData redrawn = figure({tube({{8, 5, 0}, {9, 6, 0}}), tube({{5, 5, 0}, {6, 4, 0}, {8, 5, 0}}, curve),
                                tube({{6, 8, 0}, {5, 5, 0}}), tube({{9, 6, 0}, {7, 6, 0}, {5, 5, 0}}, curve),
                                tube({{8, 5, 0}, {7, 7, 0}, {6, 8, 0}}, curve)});
    // Five tubes on four junctions again, but a bow tie with a bar: other degrees.
    LevelData other = figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{1, 0, 0}, {1, 1, 0}}), tube({{1, 1, 0}, {0, 1, 0}}),
                              tube({{0, 1, 0}, {0, 0, 0}}), tube({{0, 0, 0}, {0, 1, 0}, {-1, 0.5f, 0}, {0, 0, 0}})});
    // A hexagon and two triangles joined at a corner: both have every junction even, six tubes.
    LevelData hexagon = figure({tube({{0, 0, 0}, {1, 0, 0}}), tube({{1, 0, 0}, {2, 1, 0}}), tube({{2, 1, 0}, {1, 2, 0}}),
                                tube({{1, 2, 0}, {0, 2, 0}}), tube({{0, 2, 0}, {-1, 1, 0}}), tube({{-1, 1, 0}, {0, 0, 0}})});
    LevelData bowtie = figure({tube({{0, 0, 0}, {1, 1, 0}}), tube({{1, 1, 0}, {1, -1, 0}}), tube({{1, -1, 0}, {0, 0, 0}}),
                               tube({{0, 0, 0}, {-1, 1, 0}}), tube({{-1, 1, 0}, {-1, -1, 0}}), tube({{-1, -1, 0}, {0, 0, 0}})});
    EXPECT_TRUE(samePuzzle(square, redrawn));
    EXPECT_FALSE(samePuzzle(square, other));
    EXPECT_FALSE(samePuzzle(hexagon, bowtie));
    const std::vector<std::pair<std::size_t, std::size_t>> expected{{0, 2}};
    EXPECT_EQ(repeatedPuzzles({square, other, redrawn, hexagon}), expected);
}

}  // namespace
}  // namespace qs::author
