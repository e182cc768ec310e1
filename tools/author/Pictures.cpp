// The drawn pictures: things a player knows at a glance, drawn with lines and curves so that
// each can be traced in one stroke (no more than two junctions of odd degree).
#include <cmath>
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
             std::vector<Vec2> c = polygon(5, 1);
             p.line({c[0], c[2], c[4], c[1], c[3]}, true);
         }}},
        {"heart", {"Heart", [](PathSet& p) {
             p.curve({{0, -1}, {-0.6f, -0.35f}, {-0.95f, 0.25f}, {-0.55f, 0.75f}, {0, 0.45f}});
             p.curve({{0, 0.45f}, {0.55f, 0.75f}, {0.95f, 0.25f}, {0.6f, -0.35f}, {0, -1}});
             p.line({{0, 0.45f}, {0, -1}});
         }}},
        {"key", {"Key", [](PathSet& p) {
             p.circle({-0.7f, 0}, 0.45f);
             // The shaft leaves the bow at its right and ends in a row of teeth that comes back.
             p.line({{-0.7f, 0}, {1, 0}, {1, -0.45f}, {0.65f, -0.45f}, {0.65f, 0}});
         }}},
        {"cup", {"Cup", [](PathSet& p) {
             p.line({{-0.6f, 0.6f}, {0.6f, 0.6f}});
             p.curve({{-0.6f, 0.6f}, {-0.52f, -0.1f}, {-0.25f, -0.55f}, {0.25f, -0.55f}, {0.52f, -0.1f}, {0.58f, 0.3f}, {0.6f, 0.6f}});
             p.curve({{0.58f, 0.3f}, {0.85f, 0.35f}, {0.95f, 0.1f}, {0.8f, -0.1f}, {0.52f, -0.1f}});
         }}},
        {"umbrella", {"Umbrella", [](PathSet& p) {
             p.curve({{-1, 0}, {-0.7f, 0.55f}, {0, 0.85f}, {0.7f, 0.55f}, {1, 0}});
             for (int i = 0; i < 4; ++i) {
                 float a = -1 + 0.5f * i;
                 p.curve({{a, 0}, {a + 0.25f, 0.12f}, {a + 0.5f, 0}});
             }
             p.line({{0, 0}, {0, -0.9f}});
             p.curve({{0, -0.9f}, {-0.1f, -1.05f}, {-0.25f, -1.0f}, {-0.3f, -0.85f}});
         }}},
        {"kite", {"Kite", [](PathSet& p) {
             p.line({{0, 1}, {0.8f, 0.25f}, {0, -0.6f}, {-0.8f, 0.25f}}, true);
             p.line({{0, 1}, {0, -0.6f}});
             p.curve({{0, -0.6f}, {0.3f, -1.3f}, {-0.1f, -1.75f}, {0.25f, -2.2f}});
             p.circle({0.25f, -2.5f}, 0.3f);  // a bow at the tail's end
         }}},
        {"tree", {"Fir tree", [](PathSet& p) {
             p.line({{0, 1}, {-0.5f, 0.4f}, {-0.25f, 0.4f}, {-0.7f, -0.2f}, {-0.4f, -0.2f}, {-0.9f, -0.8f}, {0.9f, -0.8f},
                     {0.4f, -0.2f}, {0.7f, -0.2f}, {0.25f, 0.4f}, {0.5f, 0.4f}}, true);
             p.line({{-0.15f, -0.8f}, {-0.15f, -1.2f}, {0.15f, -1.2f}, {0.15f, -0.8f}});
             p.circle({0, 1}, 0.3f);  // the star on top
         }}},
        {"rocket", {"Rocket", [](PathSet& p) {
             p.curve({{-0.35f, -0.1f}, {-0.36f, 0.2f}, {-0.28f, 0.7f}, {0, 1.2f}, {0.28f, 0.7f}, {0.36f, 0.2f}, {0.35f, -0.1f}});
             p.line({{0.35f, -0.1f}, {0.75f, -0.85f}, {0.35f, -0.6f}, {-0.35f, -0.6f}, {-0.75f, -0.85f}, {-0.35f, -0.1f}});
             p.line({{-0.36f, 0.2f}, {0.36f, 0.2f}});
             p.curve({{0, -0.6f}, {-0.2f, -0.95f}, {0, -1.2f}, {0.2f, -0.95f}, {0, -0.6f}});
         }}},
        {"bell", {"Bell", [](PathSet& p) {
             p.curve({{-0.8f, -0.5f}, {-0.55f, 0}, {-0.45f, 0.6f}, {0, 0.95f}, {0.45f, 0.6f}, {0.55f, 0}, {0.8f, -0.5f}});
             p.line({{-0.8f, -0.5f}, {0.8f, -0.5f}});
             p.line({{-0.55f, 0}, {0.55f, 0}});
             p.circle({0, -0.5f}, 0.28f);
             p.circle({0, 0.95f}, 0.28f);
         }}},
        {"tent", {"Tent", [](PathSet& p) {
             p.line({{-1.3f, -0.8f}, {0, 0.6f}, {1.3f, -0.8f}}, true);
             p.line({{0, -0.8f}, {0, 1.4f}});
             p.line({{0, 1.4f}, {0.55f, 1.2f}, {0, 1.0f}});
         }}},
        {"apple", {"Apple", [](PathSet& p) {
             p.curve({{0, 0.5f}, {-0.45f, 0.7f}, {-0.85f, 0.3f}, {-0.75f, -0.45f}, {-0.35f, -0.9f}, {0, -0.8f}});
             p.curve({{0, -0.8f}, {0.35f, -0.9f}, {0.75f, -0.45f}, {0.85f, 0.3f}, {0.45f, 0.7f}, {0, 0.5f}});
             p.line({{0, 0.5f}, {0.05f, 0.85f}, {-0.1f, 1.12f}});
             p.curve({{0.05f, 0.85f}, {0.3f, 1.3f}, {0.85f, 1.3f}, {0.6f, 0.95f}, {0.05f, 0.85f}});
         }}},
        {"leaf", {"Leaf", [](PathSet& p) {
             p.curve({{0, 1}, {-0.45f, 0.45f}, {-0.5f, -0.2f}, {0, -0.8f}});
             p.curve({{0, 1}, {0.45f, 0.45f}, {0.5f, -0.2f}, {0, -0.8f}});
             p.line({{0, 1}, {0, -0.8f}, {0, -1.3f}});
         }}},
        {"cloud", {"Storm cloud", [](PathSet& p) {
             p.curve({{-1, -0.3f}, {-1.05f, 0.15f}, {-0.7f, 0.4f}, {-0.45f, 0.75f}, {0, 0.8f}, {0.35f, 0.55f}, {0.7f, 0.65f},
                      {1.0f, 0.25f}, {0.9f, -0.3f}, {0, -0.35f}}, true);
             p.line({{0.15f, 1.1f}, {-0.2f, -0.65f}, {0.1f, -0.6f}, {-0.1f, -1.2f}});
         }}},
        {"infinity", {"Infinity", [](PathSet& p) {
             p.curve({{0, 0}, {0.55f, 0.5f}, {1.1f, 0.3f}, {1.1f, -0.3f}, {0.55f, -0.5f}, {0, 0}, {-0.55f, 0.5f}, {-1.1f, 0.3f},
                      {-1.1f, -0.3f}, {-0.55f, -0.5f}}, true);
         }}},
        {"knot", {"Knot", [](PathSet& p) {
             std::vector<Vec2> pts;
             for (int i = 0; i < 12; ++i) {
                 float t = 2 * kPiF * i / 12;
                 pts.push_back({std::sin(t) + 2 * std::sin(2 * t), std::cos(t) - 2 * std::cos(2 * t)});
             }
             p.curve(pts, true);
         }}},
        {"glass", {"Glass of water", [](PathSet& p) {
             p.line({{-0.6f, 1}, {0.6f, 1}, {0.4f, -1}, {-0.4f, -1}}, true);
             p.line({{-0.54f, 0.4f}, {0.54f, 0.4f}});
             p.line({{-0.85f, 0.15f}, {-0.25f, 0.15f}, {-0.25f, 0.65f}, {-0.85f, 0.65f}}, true);  // an ice cube over the side
         }}},
        {"arrow", {"Arrow", [](PathSet& p) {
             p.line({{-1.4f, 0}, {0.5f, 0}});
             p.line({{-1.0f, 0.35f}, {-0.7f, 0.35f}, {-0.9f, -0.35f}, {-1.2f, -0.35f}}, true);  // the feathers
             p.line({{0.5f, 0.4f}, {1.1f, 0}, {0.5f, -0.4f}}, true);
         }}},
        {"padlock", {"Padlock", [](PathSet& p) {
             p.line({{-0.7f, -1}, {0.7f, -1}, {0.7f, 0.2f}, {-0.7f, 0.2f}}, true);
             p.curve({{-0.45f, -0.25f}, {-0.45f, 0.75f}, {0, 1.05f}});
             p.curve({{0, 1.05f}, {0.45f, 0.75f}, {0.45f, -0.25f}});  // the shackle, in two
         }}},
        {"television", {"Television", [](PathSet& p) {
             p.line({{-1, -0.7f}, {1, -0.7f}, {1, 0.6f}, {-1, 0.6f}}, true);
             p.line({{-0.5f, 1.2f}, {0, 0.6f}, {0.5f, 1.2f}});
             p.line({{-0.6f, -0.45f}, {0.6f, -0.45f}, {0.8f, -1.05f}, {-0.8f, -1.05f}}, true);  // the stand
         }}},
        {"lamp", {"Lamp", [](PathSet& p) {
             p.line({{-0.45f, 1}, {0.45f, 1}, {0.8f, 0.3f}, {-0.8f, 0.3f}}, true);
             p.line({{0, 0.3f}, {0, -0.8f}});
             p.curve({{0, -0.8f}, {0.6f, -0.9f}, {0.6f, -1.15f}, {0, -1.2f}, {-0.6f, -1.15f}, {-0.6f, -0.9f}}, true);
         }}},
        {"planet", {"Ringed planet", [](PathSet& p) {
             p.circle({0, 0}, 0.6f);
             std::vector<Vec2> ring;
             for (int i = 0; i < 16; ++i) {
                 float a = 2 * kPiF * i / 16;
                 float x = 1.15f * std::cos(a), y = 0.32f * std::sin(a);
                 ring.push_back({x * 0.94f - y * 0.34f, x * 0.34f + y * 0.94f});
             }
             p.curve(ring, true);
         }}},
        {"icecream", {"Ice cream", [](PathSet& p) {
             p.line({{-0.5f, 0}, {0, -1.2f}, {0.5f, 0}}, true);
             p.curve({{-0.5f, 0}, {-0.6f, 0.45f}, {-0.2f, 0.78f}, {0, 0.8f}});
             p.curve({{0, 0.8f}, {0.2f, 0.78f}, {0.6f, 0.45f}, {0.5f, 0}});  // the scoop, in two halves
             p.circle({0, 0.8f}, 0.25f);
         }}},
        {"sun", {"Sun", [](PathSet& p) {
             p.circle({0, 0}, 0.7f);
             std::vector<Vec2> c = polygon(5, 1.1f);
             p.line({c[0], c[2], c[4], c[1], c[3]}, true);
         }}},
        {"balloon", {"Hot-air balloon", [](PathSet& p) {
             p.curve({{-0.35f, -0.5f}, {-0.75f, 0.1f}, {-0.8f, 0.7f}, {0, 1.2f}, {0.8f, 0.7f}, {0.75f, 0.1f}, {0.35f, -0.5f}});
             p.line({{-0.35f, -0.5f}, {-0.3f, -1.0f}});
             p.line({{0.35f, -0.5f}, {0.3f, -1.0f}});
             p.line({{-0.3f, -1.0f}, {0.3f, -1.0f}, {0.3f, -1.35f}, {-0.3f, -1.35f}}, true);
         }}},
        {"cherries", {"Cherries", [](PathSet& p) {
             p.circle({-0.45f, -0.5f}, 0.35f);
             p.circle({0.4f, -0.65f}, 0.35f);
             p.curve({polar(0.35f, 90, {-0.45f, -0.5f}), {-0.3f, 0.2f}, {0.05f, 0.8f}});
             p.curve({polar(0.35f, 90, {0.4f, -0.65f}), {0.3f, 0.1f}, {0.05f, 0.8f}});
             p.curve({{0.05f, 0.8f}, {0.4f, 1.05f}, {0.75f, 0.95f}, {0.4f, 0.78f}, {0.05f, 0.8f}});
         }}},
        {"bottle", {"Bottle", [](PathSet& p) {
             p.line({{-0.15f, 1}, {0.15f, 1}, {0.15f, 0.6f}, {0.45f, 0.25f}, {0.45f, -1}, {-0.45f, -1}, {-0.45f, 0.25f}, {-0.15f, 0.6f}}, true);
             p.line({{-0.45f, -0.1f}, {0, -0.1f}});
             p.line({{0, -0.1f}, {0.45f, -0.1f}});  // the label, in two
             p.line({{-0.3f, 0.8f}, {0.3f, 0.8f}, {0.3f, 1.25f}, {-0.3f, 1.25f}}, true);  // the cork
         }}},
        {"snowman", {"Snowman", [](PathSet& p) {
             p.circle({0, -0.6f}, 0.6f);
             p.circle({0, 0.25f}, 0.5f);
             p.circle({0, 0.85f}, 0.32f);
         }}},
        {"gift", {"Gift", [](PathSet& p) {
             p.line({{-0.8f, -0.9f}, {0.8f, -0.9f}, {0.8f, 0.4f}, {-0.8f, 0.4f}}, true);
             p.line({{0, -0.9f}, {0, 0.75f}});
             p.curve({{0, 0.75f}, {-0.4f, 1.05f}, {-0.6f, 0.8f}, {-0.35f, 0.6f}, {0, 0.75f}});
             p.curve({{0, 0.75f}, {0.4f, 1.05f}, {0.6f, 0.8f}, {0.35f, 0.6f}, {0, 0.75f}});
         }}},

        // ---- animals
        {"cat", {"Cat", [](PathSet& p) {
             p.circle({0, 0}, 1);
             // Both ears in one line that touches the head at its top.
             p.line({polar(1, 130), {-0.5f, 1.6f}, {0, 1}, {0.5f, 1.6f}, polar(1, 50)});
         }}},
        {"mouse", {"Mouse", [](PathSet& p) {
             p.circle({0, -0.2f}, 0.8f);
             p.circle({-0.65f, 0.5f}, 0.5f);
             p.circle({0.65f, 0.5f}, 0.5f);
             p.curve({polar(0.8f, 300, {0, -0.2f}), {0.9f, -1.3f}, {1.4f, -1.1f}, {1.6f, -1.4f}});  // the tail
         }}},
        {"whale", {"Whale", [](PathSet& p) {
             p.curve({{-1.2f, -0.1f}, {-0.9f, 0.55f}, {0, 0.75f}, {0.9f, 0.35f}, {1.2f, 0.0f}, {0.8f, -0.5f}, {-0.5f, -0.6f}}, true);
             p.line({{0.7f, 0}, {1.8f, 0.7f}, {1.8f, -0.7f}}, true);
             p.curve({{-0.2f, 0.74f}, {-0.25f, 1.3f}, {-0.7f, 1.55f}});
         }}},
        // ---- sea
        {"sailboat", {"Sailing boat", [](PathSet& p) {
             p.line({{-1.2f, 0}, {1.2f, 0}, {0.8f, -0.55f}, {-0.8f, -0.55f}}, true);
             p.line({{0, 0}, {0, 1.7f}});
             p.line({{0, 1.7f}, {1.3f, 0.4f}, {0, 0.4f}});
         }}},
        {"lighthouse", {"Lighthouse", [](PathSet& p) {
             p.line({{-0.55f, -1.5f}, {0.55f, -1.5f}, {0.3f, 0.75f}, {-0.3f, 0.75f}}, true);
             p.line({{-0.6f, 0.45f}, {0.6f, 0.45f}, {0.6f, 1.05f}, {-0.6f, 1.05f}}, true);
             p.line({{-0.6f, 1.05f}, {0, 1.55f}, {0.6f, 1.05f}});
             p.line({{-0.2f, -1.8f}, {0.2f, -1.8f}, {0.2f, -1.1f}, {-0.2f, -1.1f}}, true);  // the door
         }}},
        // ---- space
        {"ufo", {"Flying saucer", [](PathSet& p) {
             p.curve({{-1.4f, 0}, {-0.8f, 0.4f}, {0.8f, 0.4f}, {1.4f, 0}, {0.8f, -0.4f}, {-0.8f, -0.4f}}, true);
             p.curve({{-0.65f, 0.1f}, {-0.5f, 0.8f}, {0, 1.0f}, {0.5f, 0.8f}, {0.65f, 0.1f}});
             p.line({{-0.65f, 0.1f}, {0.65f, 0.1f}});
         }}},
        {"satellite", {"Satellite", [](PathSet& p) {
             p.line({{-0.35f, -0.35f}, {0.35f, -0.35f}, {0.35f, 0.35f}, {-0.35f, 0.35f}}, true);
             p.line({{-1.6f, -0.45f}, {-0.75f, -0.45f}, {-0.75f, 0.45f}, {-1.6f, 0.45f}}, true);
             p.line({{1.6f, -0.45f}, {0.75f, -0.45f}, {0.75f, 0.45f}, {1.6f, 0.45f}}, true);
             p.line({{-0.75f, 0}, {0.75f, 0}});
         }}},
        // ---- food
        {"cake", {"Birthday cake", [](PathSet& p) {
             p.line({{-1, -1}, {1, -1}, {1, 0.2f}, {-1, 0.2f}}, true);
             p.line({{-1, -0.4f}, {1, -0.4f}});
             p.line({{-0.18f, -0.1f}, {-0.18f, 0.85f}, {0.18f, 0.85f}, {0.18f, -0.1f}}, true);
             p.curve({{0, 0.85f}, {-0.3f, 1.2f}, {0, 1.6f}, {0.3f, 1.2f}}, true);
         }}},
        {"lollipop", {"Lollipop", [](PathSet& p) {
             p.circle({0, 0.6f}, 0.75f);
             p.line({{0, -0.15f}, {0, -1.6f}});
         }}},
        // ---- things
        {"clock", {"Clock", [](PathSet& p) {
             p.circle({0, 0}, 1);
             // Two hands meeting at the centre.
             p.line({polar(1, 90), {0, 0}});
             p.line({{0, 0}, polar(1, 0)});
         }}},
        // ---- letters and numbers
        {"eight", {"Number 8", [](PathSet& p) {
             p.circle({0, 0.55f}, 0.6f);
             p.circle({0, -0.55f}, 0.7f);
         }}},
        {"four", {"Number 4", [](PathSet& p) {
             p.line({{0.35f, -1.2f}, {0.35f, 1.2f}, {-0.8f, -0.3f}, {0.9f, -0.3f}});
         }}},
        {"letterb", {"Letter B", [](PathSet& p) {
             p.line({{-0.5f, -1}, {-0.5f, 1}});
             p.curve({{-0.5f, 1}, {0.35f, 0.95f}, {0.45f, 0.45f}, {-0.5f, 0}});
             p.curve({{-0.5f, 0}, {0.6f, -0.45f}, {0.45f, -0.95f}, {-0.5f, -1}});
         }}},
        {"letterp", {"Letter P", [](PathSet& p) {
             p.line({{-0.5f, -1.2f}, {-0.5f, 1}});
             p.curve({{-0.5f, 1}, {0.5f, 0.95f}, {0.55f, 0.1f}, {-0.5f, 0}});
         }}},
        {"letterr", {"Letter R", [](PathSet& p) {
             p.line({{-0.5f, -1.2f}, {-0.5f, 1}});
             p.curve({{-0.5f, 1}, {0.5f, 0.95f}, {0.55f, 0.1f}, {-0.5f, 0}});
             p.line({{-0.5f, 0}, {0.6f, -1.2f}});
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

std::optional<LevelData> drawPicture(const std::string& name, std::string* why, bool draft) {
    auto it = pictures().find(name);
    if (it == pictures().end()) {
        if (why) *why = "no such picture";
        return std::nullopt;
    }
    PathSet paths(it->second.title);
    it->second.draw(paths);
    BuildOptions o;
    o.draft = draft;
    std::optional<LevelData> level = buildFigure(paths, o, why);
    if (level) level->made.picture = name;
    return level;
}

}  // namespace qs::author
