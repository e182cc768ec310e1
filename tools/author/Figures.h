#pragma once
// Figures made in code: a path set (lines and curves, split into tubes wherever they meet or
// cross), the generated families and the drawn pictures.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace qs::author {

// Lines and curves in any units; `build` splits them at every crossing and touching end, turns
// the pieces into tubes, lays the figure out for the screen and assigns lists and hint.
class PathSet {
public:
    explicit PathSet(std::string title) : title_(std::move(title)) {}

    // A polyline through the points; closed joins the last point back to the first.
    PathSet& line(std::vector<Vec2> points, bool closed = false);
    // A smooth curve through the points (centripetal Catmull-Rom, as the game draws it).
    PathSet& curve(std::vector<Vec2> points, bool closed = false);
    // A circle, or an arc from angle a0 to a1 (degrees, counter-clockwise from +x).
    PathSet& circle(Vec2 centre, float radius);
    PathSet& arc(Vec2 centre, float radius, float a0, float a1);

    const std::string& title() const { return title_; }

    struct Path {
        std::vector<Vec2> points;  // dense for curves
        bool curved = false;
        bool closed = false;
    };
    const std::vector<Path>& paths() const { return paths_; }
    std::vector<Path>& paths() { return paths_; }

private:
    std::string title_;
    std::vector<Path> paths_;
};

struct BuildOptions {
    float radius = 0.18f;
    float fill = 1.0f;  // share of the largest size that fits the screen
    // Non-zero: take pieces away between junctions of odd degree (in an order this seeds)
    // until the figure can be drawn in one stroke.
    std::uint64_t prune = 0;
    // For looking at a figure that does not pass yet: keep crowded places and a figure without
    // a solution (no hint is written then).
    bool draft = false;
};

// Splits, lays out and authors the figure. Nothing when the pieces cannot make a level: not
// drawable in one stroke, too short or too crowded a tube, or nothing at all; `why` says which.
std::optional<LevelData> buildFigure(const PathSet& paths, const BuildOptions& options, std::string* why);

// The places where the figure does not read (see Readability.h), one text each.
std::vector<std::string> crowding(const LevelData& level);

// The generated families, each from a seed and a target rating (0 to 10).
std::vector<std::string> familyNames();
// `attempts` figures are made and rated; the one nearest the target is kept.
std::optional<LevelData> generateFigure(const std::string& family, std::uint64_t seed, double difficulty, std::string* why,
                                       int attempts = 14);

// The drawn pictures, by name.
std::vector<std::string> pictureNames();
std::optional<LevelData> drawPicture(const std::string& name, std::string* why, bool draft = false);

}  // namespace qs::author
