#pragma once
// Counts the one-stroke drawings of a junction graph without walking them. A drawing travels each
// tube one way, so it belongs to exactly one orientation of the graph in which every junction is
// left as often as it is entered (the stroke's two ends aside). For one such orientation the
// drawings are its spanning trees towards the stroke's end (each junction's last exit) times the
// orders of every junction's other exits, and the trees are a determinant. Summed over the
// orientations this is exact, and far cheaper than the search on a big lattice, where the
// search's states number in the hundreds of millions but the orientations in the hundreds of
// thousands.
//
// It counts walks through the junctions, so it stands for the board's rules only where the
// figure's exit lists are the ones the geometry gives (every tube meeting an end, each once).
#include <cstdint>
#include <optional>
#include <vector>

namespace qs::author {

// A tube as the junctions at its two ends; a == b for a loop.
struct TrailEdge {
    int a = 0;
    int b = 0;
};

// The sequences of tubes that draw every one of `edges` in one stroke beginning at junction
// `start` (junctions are numbered below `junctions`). A loop counts one way round, as the board
// enters it; a stroke and its reverse are two sequences. None when more than `budget` steps of
// the orientation search would be needed, or the count does not fit below 2^64 - 1.
std::optional<std::uint64_t> countTrails(int junctions, const std::vector<TrailEdge>& edges, int start, long budget);

}  // namespace qs::author
