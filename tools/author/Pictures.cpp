// The drawn pictures: things a player knows at a glance, drawn with lines and curves so that
// each can be traced in one stroke (no more than two junctions of odd degree).
#include <functional>
#include <map>

#include "tools/author/Figures.h"
#include "tools/author/Shapes.h"

namespace qs::author {

namespace {

using Draw = std::function<void(PathSet&)>;

struct Picture {
    const char* title;
    Draw draw;
};

const std::map<std::string, Picture>& pictures() {
    static const std::map<std::string, Picture> m = {
        {"star", {"Star", [](PathSet& p) {
             std::vector<Vec2> pts = polygon(5, 1);
             p.line({pts[0], pts[2], pts[4], pts[1], pts[3]}, true);
         }}},
        {"heart", {"Heart", [](PathSet& p) {
             p.curve({{0, -1}, {-0.6f, -0.35f}, {-0.95f, 0.25f}, {-0.55f, 0.75f}, {0, 0.45f}});
             p.curve({{0, 0.45f}, {0.55f, 0.75f}, {0.95f, 0.25f}, {0.6f, -0.35f}, {0, -1}});
             p.line({{0, 0.45f}, {0, -1}});
         }}},
    };
    return m;
}

}  // namespace

std::vector<std::string> pictureNames() {
    std::vector<std::string> out;
    for (const auto& [name, picture] : pictures()) out.push_back(name);
    return out;
}

std::optional<LevelData> drawPicture(const std::string& name, std::string* why) {
    auto it = pictures().find(name);
    if (it == pictures().end()) {
        if (why) *why = "no such picture";
        return std::nullopt;
    }
    PathSet paths(it->second.title);
    it->second.draw(paths);
    return buildFigure(paths, {}, why);
}

}  // namespace qs::author
