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

// One entry of the table: a display title and the code that draws the shape. drawPicture looks an
// entry up by its key, runs its function on a fresh PathSet and hands the result to buildFigure,
// so the coordinates only need to agree within one picture.
struct Picture {
    const char* title;
    // Adds lines, curves and circles to the set it is given. The functions capture nothing, so
    // drawing the same picture twice adds the same paths.
    Draw draw;
};

// The table is built on the first call and then kept, so the reference and iterators into it stay
// valid. A second entry under a key already in use would be dropped without an error. In each
// drawing, a point where an odd number of line ends meet has to be the start or the end of the
// stroke, so check those counts when moving or adding a line.
const std::map<std::string, Picture>& pictures() {
    static const std::map<std::string, Picture> m = {
        {"star", {"Star", [](PathSet& p) {
             std::vector<Vec2> c = polygon(5, 1);
             // Stepping two corners at a time (0, 2, 4, 1, 3 and back to 0) visits all five before
             // closing, because 2 and 5 share no factor. The star is therefore one closed stroke.
             p.line({c[0], c[2], c[4], c[1], c[3]}, true);
         }}},
        {"heart", {"Heart", [](PathSet& p) {
             p.curve({{0, -1}, {-0.6f, -0.35f}, {-0.95f, 0.25f}, {-0.55f, 0.75f}, {0, 0.45f}});
             p.curve({{0, 0.45f}, {0.55f, 0.75f}, {0.95f, 0.25f}, {0.6f, -0.35f}, {0, -1}});
             // Both halves and this line share the same two end points, so three ends meet at the
             // notch and three at the tip: a stroke runs from one to the other.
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
             // Both ends of the handle repeat points from the body's curve above, (0.58, 0.3) and
             // (0.52, -0.1). Change them in both places or the handle comes away from the cup.
             p.curve({{0.58f, 0.3f}, {0.85f, 0.35f}, {0.95f, 0.1f}, {0.8f, -0.1f}, {0.52f, -0.1f}});
         }}},
        {"umbrella", {"Umbrella", [](PathSet& p) {
             p.curve({{-1, 0}, {-0.7f, 0.55f}, {0, 0.85f}, {0.7f, 0.55f}, {1, 0}});
             // Four scallops of width 0.5 run from -1 to 1, so the outer two meet the canopy's
             // ends and the middle two meet at x = 0, where the shaft starts. Steps of a half are
             // exact in a float, so neighbours share identical ends.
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
             // The centre lies one radius below the tail's last point (-2.5 + 0.3 = -2.2), so the
             // tail ends on the rim. That joint and the kite's top are the two odd points.
             p.circle({0.25f, -2.5f}, 0.3f);  // a bow at the tail's end
         }}},
        {"tree", {"Fir tree", [](PathSet& p) {
             p.line({{0, 1}, {-0.5f, 0.4f}, {-0.25f, 0.4f}, {-0.7f, -0.2f}, {-0.4f, -0.2f}, {-0.9f, -0.8f}, {0.9f, -0.8f},
                     {0.4f, -0.2f}, {0.7f, -0.2f}, {0.25f, 0.4f}, {0.5f, 0.4f}}, true);
             // Open at the top: both ends rest on the tree's lower edge at y = -0.8, giving two
             // joints of three ends each.
             p.line({{-0.15f, -0.8f}, {-0.15f, -1.2f}, {0.15f, -1.2f}, {0.15f, -0.8f}});
             p.circle({0, 1}, 0.3f);  // the star on top
         }}},
        {"rocket", {"Rocket", [](PathSet& p) {
             p.curve({{-0.35f, -0.1f}, {-0.36f, 0.2f}, {-0.28f, 0.7f}, {0, 1.2f}, {0.28f, 0.7f}, {0.36f, 0.2f}, {0.35f, -0.1f}});
             p.line({{0.35f, -0.1f}, {0.75f, -0.85f}, {0.35f, -0.6f}, {-0.35f, -0.6f}, {-0.75f, -0.85f}, {-0.35f, -0.1f}});
             // The band ends on two points of the hull's curve, (-0.36, 0.2) and (0.36, 0.2),
             // which makes these the odd points.
             p.line({{-0.36f, 0.2f}, {0.36f, 0.2f}});
             // The flame starts and finishes at the middle of the base line drawn just above, so
             // it adds two ends there and leaves the count even.
             p.curve({{0, -0.6f}, {-0.2f, -0.95f}, {0, -1.2f}, {0.2f, -0.95f}, {0, -0.6f}});
         }}},
        {"bell", {"Bell", [](PathSet& p) {
             p.curve({{-0.8f, -0.5f}, {-0.55f, 0}, {-0.45f, 0.6f}, {0, 0.95f}, {0.45f, 0.6f}, {0.55f, 0}, {0.8f, -0.5f}});
             p.line({{-0.8f, -0.5f}, {0.8f, -0.5f}});
             // Ends on the bell curve's own points at x = -0.55 and 0.55. The two circles are
             // centred on the rim and on the top, so they cross the outline and add no loose ends.
             p.line({{-0.55f, 0}, {0.55f, 0}});
             p.circle({0, -0.5f}, 0.28f);
             p.circle({0, 0.95f}, 0.28f);
         }}},
        {"mushroom", {"Mushroom", [](PathSet& p) {
             p.curve({{-1.1f, 0.2f}, {-0.85f, 0.85f}, {0, 1.2f}, {0.85f, 0.85f}, {1.1f, 0.2f}});
             p.curve({{-1.1f, 0.2f}, {-0.6f, 0.02f}, {-0.3f, 0}, {0.3f, 0}, {0.6f, 0.02f}, {1.1f, 0.2f}});  // under the cap
             // The stalk's sides start from the points (-0.3, 0) and (0.3, 0) of the curve under
             // the cap, and the line below closes them.
             p.curve({{-0.3f, 0}, {-0.36f, -0.6f}, {-0.42f, -1.1f}});  // the stalk
             p.curve({{0.3f, 0}, {0.36f, -0.6f}, {0.42f, -1.1f}});
             p.line({{-0.42f, -1.1f}, {0.42f, -1.1f}});
         }}},
        {"tent", {"Tent", [](PathSet& p) {
             p.line({{-1.3f, -0.8f}, {0, 0.6f}, {1.3f, -0.8f}}, true);
             // The pole starts at the middle of the ground line, passes through the tent's peak at
             // 0.6 and goes on to 1.4. The flag leaves its top and returns to it at 1.0, so the
             // odd points are the pole's foot and the flag's lower corner.
             p.line({{0, -0.8f}, {0, 1.4f}});
             p.line({{0, 1.4f}, {0.55f, 1.2f}, {0, 1.0f}});
         }}},
        {"apple", {"Apple", [](PathSet& p) {
             p.curve({{0, 0.5f}, {-0.45f, 0.7f}, {-0.85f, 0.3f}, {-0.75f, -0.45f}, {-0.35f, -0.9f}, {0, -0.8f}});
             p.curve({{0, -0.8f}, {0.35f, -0.9f}, {0.75f, -0.45f}, {0.85f, 0.3f}, {0.45f, 0.7f}, {0, 0.5f}});
             p.line({{0, 0.5f}, {0.05f, 0.85f}, {-0.1f, 1.12f}});
             // The leaf is a loop from the stem's middle point back to itself, so four ends meet
             // there. The odd points stay at the apple's dip and the stem's tip.
             p.curve({{0.05f, 0.85f}, {0.3f, 1.3f}, {0.85f, 1.3f}, {0.6f, 0.95f}, {0.05f, 0.85f}});
         }}},
        {"leaf", {"Leaf", [](PathSet& p) {
             p.curve({{0, 1}, {-0.45f, 0.45f}, {-0.5f, -0.2f}, {0, -0.8f}});
             p.curve({{0, 1}, {0.45f, 0.45f}, {0.5f, -0.2f}, {0, -0.8f}});
             // The vein runs on through the base to make the stalk. Four ends meet at the base,
             // three at the tip and one at the stalk's end.
             p.line({{0, 1}, {0, -0.8f}, {0, -1.3f}});
         }}},
        {"cloud", {"Storm cloud", [](PathSet& p) {
             p.curve({{-1, -0.3f}, {-1.05f, 0.15f}, {-0.7f, 0.4f}, {-0.45f, 0.75f}, {0, 0.8f}, {0.35f, 0.55f}, {0.7f, 0.65f},
                      {1.0f, 0.25f}, {0.9f, -0.3f}, {0, -0.35f}}, true);
             // The bolt starts above the cloud and ends below it, so its two free ends are the
             // stroke's start and finish and it only crosses the outline.
             p.line({{0.15f, 1.1f}, {-0.2f, -0.65f}, {0.1f, -0.6f}, {-0.1f, -1.2f}});
         }}},
        {"infinity", {"Infinity", [](PathSet& p) {
             // The centre is listed twice, once before each lobe, so the closed curve passes
             // through the same point both times and makes a true crossing.
             p.curve({{0, 0}, {0.55f, 0.5f}, {1.1f, 0.3f}, {1.1f, -0.3f}, {0.55f, -0.5f}, {0, 0}, {-0.55f, 0.5f}, {-1.1f, 0.3f},
                      {-1.1f, -0.3f}, {-0.55f, -0.5f}}, true);
         }}},
        {"knot", {"Knot", [](PathSet& p) {
             std::vector<Vec2> pts;
             // Twelve samples of a trefoil, 30 degrees apart, from (0, -1) at i = 0 to (1, 2) at i
             // = 3. The loop stops short of a full turn because the closed curve joins the last
             // sample to the first.
             for (int i = 0; i < 12; ++i) {
                 float t = 2 * kPiF * i / 12;
                 pts.push_back({std::sin(t) + 2 * std::sin(2 * t), std::cos(t) - 2 * std::cos(2 * t)});
             }
             p.curve(pts, true);
         }}},
        {"glass", {"Glass of water", [](PathSet& p) {
             p.line({{-0.6f, 1}, {0.6f, 1}, {0.4f, -1}, {-0.4f, -1}}, true);
             // The water line must end on the slanting sides: at y = 0.4 they have come in from
             // 0.6 by 0.2 * 0.6 / 2 = 0.06, which gives 0.54. Recompute it if the glass or the
             // level changes.
             p.line({{-0.54f, 0.4f}, {0.54f, 0.4f}});
             p.line({{-0.85f, 0.15f}, {-0.25f, 0.15f}, {-0.25f, 0.65f}, {-0.85f, 0.65f}}, true);  // an ice cube over the side
         }}},
        {"arrow", {"Arrow", [](PathSet& p) {
             // The shaft stops at the middle of the head's back edge, x = 0.5, and passes straight
             // through the feathers. Its tail end and that joint are the odd points.
             p.line({{-1.4f, 0}, {0.5f, 0}});
             p.line({{-1.0f, 0.35f}, {-0.7f, 0.35f}, {-0.9f, -0.35f}, {-1.2f, -0.35f}}, true);  // the feathers
             p.line({{0.5f, 0.4f}, {1.1f, 0}, {0.5f, -0.4f}}, true);
         }}},
        {"padlock", {"Padlock", [](PathSet& p) {
             p.line({{-0.7f, -1}, {0.7f, -1}, {0.7f, 0.2f}, {-0.7f, 0.2f}}, true);
             // The legs begin inside the body at y = -0.25 and cross its top edge at 0.2, so they
             // have two free ends rather than two joints on the edge.
             p.curve({{-0.45f, -0.25f}, {-0.45f, 0.75f}, {0, 1.05f}});
             p.curve({{0, 1.05f}, {0.45f, 0.75f}, {0.45f, -0.25f}});  // the shackle, in two
         }}},
        {"television", {"Television", [](PathSet& p) {
             p.line({{-1, -0.7f}, {1, -0.7f}, {1, 0.6f}, {-1, 0.6f}}, true);
             // The aerial's bend sits on the top edge, where four ends meet, which leaves its two
             // tips as the ends of the stroke.
             p.line({{-0.5f, 1.2f}, {0, 0.6f}, {0.5f, 1.2f}});
             p.line({{-0.6f, -0.45f}, {0.6f, -0.45f}, {0.8f, -1.05f}, {-0.8f, -1.05f}}, true);  // the stand
         }}},
        {"lamp", {"Lamp", [](PathSet& p) {
             p.line({{-0.45f, 1}, {0.45f, 1}, {0.8f, 0.3f}, {-0.8f, 0.3f}}, true);
             // Joins the middle of the shade's lower edge to the first point of the base's curve,
             // the only two places where three ends meet.
             p.line({{0, 0.3f}, {0, -0.8f}});
             p.curve({{0, -0.8f}, {0.6f, -0.9f}, {0.6f, -1.15f}, {0, -1.2f}, {-0.6f, -1.15f}, {-0.6f, -0.9f}}, true);
         }}},
        {"planet", {"Ringed planet", [](PathSet& p) {
             p.circle({0, 0}, 0.6f);
             std::vector<Vec2> ring;
             for (int i = 0; i < 16; ++i) {
                 float a = 2 * kPiF * i / 16;
                 float x = 1.15f * std::cos(a), y = 0.32f * std::sin(a);
                 // Turns the ellipse by about 20 degrees, 0.94 and 0.34 being near its cosine and
                 // sine: (1.15, 0) becomes (1.08, 0.39). The half-axes 1.15 and 0.32 lie either
                 // side of the planet's radius 0.6, so the ring crosses the circle four times.
                 ring.push_back({x * 0.94f - y * 0.34f, x * 0.34f + y * 0.94f});
             }
             p.curve(ring, true);
         }}},
        {"icecream", {"Ice cream", [](PathSet& p) {
             p.line({{-0.5f, 0}, {0, -1.2f}, {0.5f, 0}}, true);
             p.curve({{-0.5f, 0}, {-0.6f, 0.45f}, {-0.2f, 0.8f}, {0, 0.8f}});
             p.curve({{0, 0.8f}, {0.2f, 0.8f}, {0.6f, 0.45f}, {0.5f, 0}});  // the scoop, in two halves
             p.circle({0, 0.8f}, 0.25f);
         }}},
        {"sun", {"Sun", [](PathSet& p) {
             p.circle({0, 0}, 0.7f);
             std::vector<Vec2> c = polygon(5, 1.1f);
             // The same corner order as the star, with points that reach 1.1, past the circle's
             // 0.7, so the two shapes cross and share no ends.
             p.line({c[0], c[2], c[4], c[1], c[3]}, true);
         }}},
        {"balloon", {"Hot-air balloon", [](PathSet& p) {
             p.curve({{-0.35f, -0.5f}, {-0.75f, 0.1f}, {-0.8f, 0.7f}, {0, 1.2f}, {0.8f, 0.7f}, {0.75f, 0.1f}, {0.35f, -0.5f}});
             // The envelope is left open at the bottom, and the ropes carry its two ends down to
             // the basket's upper corners, where three ends meet.
             p.line({{-0.35f, -0.5f}, {-0.3f, -1.0f}});
             p.line({{0.35f, -0.5f}, {0.3f, -1.0f}});
             p.line({{-0.3f, -1.0f}, {0.3f, -1.0f}, {0.3f, -1.35f}, {-0.3f, -1.35f}}, true);
         }}},
        {"cherries", {"Cherries", [](PathSet& p) {
             p.circle({-0.45f, -0.5f}, 0.35f);
             p.circle({0.4f, -0.65f}, 0.35f);
             // Each stem starts at the top of its cherry, worked out from the same centre and
             // radius as the circle; change those together. Both stems and both ends of the leaf
             // meet at (0.05, 0.8).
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
             // Neighbouring circles overlap instead of touching: the centres are 0.85 and 0.6
             // apart against radii adding to 1.1 and 0.82. Each pair crosses at two points, and
             // the top and bottom circles never meet.
             p.circle({0, 0.25f}, 0.5f);
             p.circle({0, 0.85f}, 0.32f);
         }}},
        {"gift", {"Gift", [](PathSet& p) {
             p.line({{-0.8f, -0.9f}, {0.8f, -0.9f}, {0.8f, 0.4f}, {-0.8f, 0.4f}}, true);
             // The ribbon crosses the lid and ends where both loops begin and finish, so five ends
             // meet at the knot and three at the foot.
             p.line({{0, -0.9f}, {0, 0.75f}});
             p.curve({{0, 0.75f}, {-0.4f, 1.05f}, {-0.6f, 0.8f}, {-0.35f, 0.6f}, {0, 0.75f}});
             p.curve({{0, 0.75f}, {0.4f, 1.05f}, {0.6f, 0.8f}, {0.35f, 0.6f}, {0, 0.75f}});
         }}},

        // ---- animals
        {"cat", {"Cat", [](PathSet& p) {
             p.circle({0, 0}, 1);
             // The two ears meet on the top of the head.
             p.line({polar(1, 130), {-0.5f, 1.6f}, {0, 1}});
             p.line({{0, 1}, {0.5f, 1.6f}, polar(1, 50)});
         }}},
        {"mouse", {"Mouse", [](PathSet& p) {
             p.circle({0, -0.2f}, 0.8f);
             p.circle({-0.65f, 0.5f}, 0.5f);
             p.circle({0.65f, 0.5f}, 0.5f);
             // The tail's root is placed on the head circle by angle. The ears only cross the
             // head, and at 1.3 apart with radii of 0.5 they do not reach each other.
             p.curve({polar(0.8f, 300, {0, -0.2f}), {0.9f, -1.3f}, {1.4f, -1.1f}, {1.6f, -1.4f}});  // the tail
         }}},
        {"whale", {"Whale", [](PathSet& p) {
             p.curve({{-1.2f, -0.1f}, {-0.9f, 0.55f}, {0, 0.75f}, {0.9f, 0.35f}, {1.2f, 0.0f}, {0.8f, -0.5f}, {-0.5f, -0.6f}}, true);
             // The first corner lies inside the body, so both slanting edges cross the outline and
             // the tail adds no loose ends.
             p.line({{0.7f, 0}, {1.8f, 0.7f}, {1.8f, -0.7f}}, true);
             p.curve({{-0.2f, 0.74f}, {-0.25f, 1.3f}, {-0.7f, 1.55f}});
         }}},
        {"turtle", {"Turtle", [](PathSet& p) {
             // The shell, pattern and legs all end on this line. At 0.7 and 0.25 on either side an
             // upper and a lower curve meet it, which makes four ends at each.
             p.line({{-1.05f, 0}, {1.05f, 0}});  // the tail, the underside and the neck
             p.curve({{-0.7f, 0}, {-0.58f, 0.6f}, {0, 0.95f}, {0.58f, 0.6f}, {0.7f, 0}});
             p.curve({{-0.25f, 0}, {-0.2f, 0.3f}, {0, 0.45f}, {0.2f, 0.3f}, {0.25f, 0}});  // the pattern on the shell
             p.curve({{-0.7f, 0}, {-0.66f, -0.4f}, {-0.5f, -0.52f}, {-0.3f, -0.4f}, {-0.25f, 0}});
             p.curve({{0.25f, 0}, {0.3f, -0.4f}, {0.5f, -0.52f}, {0.66f, -0.4f}, {0.7f, 0}});
             p.circle({1.36f, 0.08f}, 0.31f);
         }}},
        {"duck", {"Duck", [](PathSet& p) {
             p.curve({{-1.25f, 0.25f}, {-0.95f, -0.45f}, {0, -0.75f}, {0.85f, -0.5f}, {1.05f, -0.05f}, {0.55f, 0.02f}, {-0.35f, -0.02f}}, true);
             // Runs from a point of the body's curve to the bottom of the head, 0.72 - 0.34 =
             // 0.38. A change to the head's centre or radius must be carried over here.
             p.line({{0.55f, 0.02f}, {0.55f, 0.38f}});  // the neck
             p.circle({0.55f, 0.72f}, 0.34f);
             Vec2 root = polar(0.34f, 0, {0.55f, 0.72f});
             p.line({root, {root.x + 0.08f, root.y + 0.26f}, {root.x + 0.6f, root.y}, {root.x + 0.08f, root.y - 0.26f}, root});  // the beak
         }}},
        {"octopus", {"Octopus", [](PathSet& p) {
             p.circle({0, 0.55f}, 0.75f);
             // Four roots on the lower rim of the head. The inner two, b and c, each end one arm
             // and start the next, so four ends meet there and only a and d are odd.
             Vec2 a = polar(0.75f, 212, {0, 0.55f}), b = polar(0.75f, 248, {0, 0.55f}), c = polar(0.75f, 292, {0, 0.55f}),
                  d = polar(0.75f, 328, {0, 0.55f});
             // Three curling arms, each down and back up to the head.
             p.curve({a, {-0.95f, -0.45f}, {-1.05f, -1.05f}, {-0.7f, -1.2f}, {-0.6f, -0.6f}, b});
             p.curve({b, {-0.2f, -0.7f}, {-0.28f, -1.3f}, {0.28f, -1.3f}, {0.2f, -0.7f}, c});
             p.curve({c, {0.6f, -0.6f}, {0.7f, -1.2f}, {1.05f, -1.05f}, {0.95f, -0.45f}, d});
         }}},
        {"jellyfish", {"Jellyfish", [](PathSet& p) {
             p.curve({{-1, 0}, {-0.8f, 0.6f}, {0, 0.95f}, {0.8f, 0.6f}, {1, 0}});
             for (int i = 0; i < 4; ++i) {  // the rim, in scallops
                 float x = -1 + 0.5f * i;
                 p.curve({{x, 0}, {x + 0.25f, -0.1f}, {x + 0.5f, 0}});
             }
             // Two long trailing arms, each hanging from the rim and coming back to it.
             p.curve({{-0.5f, 0}, {-0.5f, -0.5f}, {-0.62f, -1.0f}, {-0.6f, -1.55f}, {-0.25f, -1.5f}, {-0.28f, -0.95f}, {-0.2f, -0.42f}, {0, 0}});
             // The arms take up the scallop ends at -0.5, 0 and 0.5. The middle one gets both arms
             // and stays even; the outer two get one each and become odd.
             p.curve({{0, 0}, {0.2f, -0.42f}, {0.28f, -0.95f}, {0.25f, -1.5f}, {0.6f, -1.55f}, {0.62f, -1.0f}, {0.5f, -0.5f}, {0.5f, 0}});
         }}},
        {"butterfly", {"Butterfly", [](PathSet& p) {
             Vec2 top{0, 0.35f}, low{0, -0.4f};
             p.line({{0, 1.1f}, low});
             // Each wing is a loop from the body point back to itself, so it adds two ends and
             // never changes whether the count is odd. The left wings mirror the right ones by
             // using 180 minus the angle, as 40 and 140.
             p.curve({top, polar(0.7f, 40, top), polar(1.15f, 30, top), polar(1.0f, 0, top), polar(0.6f, -30, top), top});
             p.curve({top, polar(0.7f, 140, top), polar(1.15f, 150, top), polar(1.0f, 180, top), polar(0.6f, 210, top), top});
             p.curve({low, polar(0.5f, 0, low), polar(0.85f, -25, low), polar(0.75f, -55, low), polar(0.4f, -62, low), low});
             p.curve({low, polar(0.5f, 180, low), polar(0.85f, 205, low), polar(0.75f, 235, low), polar(0.4f, 242, low), low});
         }}},
        // ---- knots and ropes
        {"bow", {"Bow", [](PathSet& p) {
             Vec2 c{0, 0.2f};
             p.curve({c, polar(0.7f, 35, c), polar(1.1f, 20, c), polar(1.1f, -8, c), polar(0.7f, -20, c), c});
             p.curve({c, polar(0.7f, 145, c), polar(1.1f, 160, c), polar(1.1f, 188, c), polar(0.7f, 200, c), c});
             // The loops return to the knot, so the two ribbon tips are the only odd points.
             p.curve({c, {-0.28f, -0.55f}, {-0.55f, -1.1f}});  // the two ends of the ribbon
             p.curve({c, {0.28f, -0.55f}, {0.55f, -1.1f}});
         }}},
        {"chain", {"Chain", [](PathSet& p) {
             for (int i = 0; i < 4; ++i) {  // four links hanging one from the next
                 float y = 1.5f - 1.0f * i;
                 std::vector<Vec2> link;
                 for (int k = 0; k < 12; ++k) {
                     float a = 2 * kPiF * k / 12;
                     // Centres are 1.0 apart and each link reaches 0.72 up and down, so neighbours
                     // overlap by 0.44: the first goes down to 0.78, the second up to 1.22. The
                     // widths alternate so that the sides do not run over each other.
                     link.push_back({(i % 2 ? 0.32f : 0.44f) * std::cos(a), y + 0.72f * std::sin(a)});
                 }
                 p.curve(link, true);
             }
         }}},
        {"lasso", {"Lasso", [](PathSet& p) {
             std::vector<Vec2> noose;
             for (int k = 0; k < 12; ++k) {
                 float a = 2 * kPiF * k / 12;
                 noose.push_back({0.95f * std::cos(a), 0.95f + 0.5f * std::sin(a)});
             }
             p.curve(noose, true);
             // The rope runs from the noose, round two coils and away.
             p.curve({noose[10], {0.45f, -0.05f}, {0.05f, -0.35f}, {-0.4f, -0.25f}, {-0.35f, 0.15f}, {0.1f, 0.0f}, {0.3f, -0.75f},
                      {-0.05f, -1.3f}, {-0.5f, -1.25f}, {-0.42f, -0.82f}, {0.05f, -0.95f}, {0.4f, -1.6f}, {0.65f, -2.05f}});
         }}},
        {"coil", {"Coil of rope", [](PathSet& p) {
             std::vector<Vec2> pts;
             for (int i = 0; i <= 20; ++i) {  // two and a quarter turns out from the middle
                 float a = 2 * kPiF * i / 9;
                 // The radius grows by 0.3 a turn, which sets the gap between turns: from 0.22 in
                 // the middle to about 0.89 at i = 20.
                 float r = 0.22f + 0.3f * a / (2 * kPiF);
                 pts.push_back({r * std::cos(a), r * std::sin(a)});
             }
             p.curve(pts);
             // The inner end comes out across the turns and hangs free.
             p.line({pts.front(), {1.15f, -1.1f}});
         }}},
        {"pretzel", {"Pretzel", [](PathSet& p) {
             // One rope: the arms cross, then both ends pass over the bottom of the loop.
             Vec2 l{-0.5f, -0.55f}, r{0.5f, -0.55f};
             // The points l, r and (0, 0.05) each appear twice, so the rope crosses itself exactly
             // there. The first and last points are its free ends.
             p.curve({{-0.72f, -0.95f}, l, {0, 0.05f}, {0.55f, 0.75f}, {1.0f, 0.55f}, {1.05f, 0.05f}, r, {0, -0.74f}, l, {-1.05f, 0.05f},
                      {-1.0f, 0.55f}, {-0.55f, 0.75f}, {0, 0.05f}, r, {0.72f, -0.95f}});
         }}},
        {"starknot", {"Knot in a rope", [](PathSet& p) {
             // A rope tied in a five-lobed knot, opened at its top lobe so both ends hang out.
             std::vector<Vec2> pts{{-1.6f, 3.6f}};
             // Leaving out i = 0 and i = 30 opens the top lobe. Counting down puts the first
             // sample at about (-1.1, 2.5), next to the left free end, and the last at (1.1, 2.5),
             // next to the right one; counting up would make the two ends cross.
             for (int i = 29; i >= 1; --i) {
                 float t = 2 * kPiF * i / 30;
                 float r = 2.2f + std::cos(5 * t);
                 pts.push_back({r * std::sin(2 * t), r * std::cos(2 * t)});
             }
             pts.push_back({1.6f, 3.6f});
             p.curve(pts);
         }}},
        // ---- space
        {"parachute", {"Parachute", [](PathSet& p) {
             p.curve({{-1, 0.3f}, {-0.75f, 0.9f}, {0, 1.2f}, {0.75f, 0.9f}, {1, 0.3f}});
             for (int i = 0; i < 3; ++i) {  // the canopy's hem, in scallops
                 // Three scallops of width 2/3, meeting at -1/3 and 1/3, with the outer two
                 // reaching the canopy's ends.
                 float x = -1 + 2.0f * i / 3;
                 p.curve({{x, 0.3f}, {x + 1.0f / 3, 0.45f}, {x + 2.0f / 3, 0.3f}});
             }
             // The cords bend at the middle of the load's top edge, where four ends meet. The
             // canopy's two ends take canopy, hem and cord, so they are odd.
             p.line({{-1, 0.3f}, {0, -0.9f}, {1, 0.3f}});  // the cords
             p.line({{-0.3f, -0.9f}, {0.3f, -0.9f}, {0.3f, -1.45f}, {-0.3f, -1.45f}}, true);  // the load
         }}},
        // ---- sea
        {"sailboat", {"Sailing boat", [](PathSet& p) {
             p.line({{-1.2f, 0}, {1.2f, 0}, {0.8f, -0.55f}, {-0.8f, -0.55f}}, true);
             p.line({{0, 0}, {0, 1.7f}});
             // The sail leaves the masthead and comes back to the mast at 0.4. That joint and the
             // mast's foot on the deck are the odd points.
             p.line({{0, 1.7f}, {1.3f, 0.4f}, {0, 0.4f}});
         }}},
        {"lighthouse", {"Lighthouse", [](PathSet& p) {
             p.line({{-0.55f, -1.5f}, {0.55f, -1.5f}, {0.3f, 0.75f}, {-0.3f, 0.75f}}, true);
             // The gallery overlaps the top of the tower, and the door overlaps its foot, so both
             // only cross it. The roof's ends on the gallery's corners are the odd points.
             p.line({{-0.6f, 0.45f}, {0.6f, 0.45f}, {0.6f, 1.05f}, {-0.6f, 1.05f}}, true);
             p.line({{-0.6f, 1.05f}, {0, 1.55f}, {0.6f, 1.05f}});
             p.line({{-0.2f, -1.8f}, {0.2f, -1.8f}, {0.2f, -1.1f}, {-0.2f, -1.1f}}, true);  // the door
         }}},
        // ---- space
        {"ufo", {"Flying saucer", [](PathSet& p) {
             p.curve({{-1.4f, 0}, {-0.8f, 0.4f}, {0.8f, 0.4f}, {1.4f, 0}, {0.8f, -0.4f}, {-0.8f, -0.4f}}, true);
             p.curve({{-0.65f, 0.1f}, {-0.5f, 0.8f}, {0, 1.0f}, {0.5f, 0.8f}, {0.65f, 0.1f}});
             // Closes the dome inside the hull. With two closed shapes that cross there is no odd
             // point, so a stroke ends where it began.
             p.line({{-0.65f, 0.1f}, {0.65f, 0.1f}});
         }}},
        {"satellite", {"Satellite", [](PathSet& p) {
             p.line({{-0.35f, -0.35f}, {0.35f, -0.35f}, {0.35f, 0.35f}, {-0.35f, 0.35f}}, true);
             p.line({{-1.6f, -0.45f}, {-0.75f, -0.45f}, {-0.75f, 0.45f}, {-1.6f, 0.45f}}, true);
             p.line({{1.6f, -0.45f}, {0.75f, -0.45f}, {0.75f, 0.45f}, {1.6f, 0.45f}}, true);
             // The boom stops on the inner edges of the panels and passes through the body, so
             // only its two ends are odd.
             p.line({{-0.75f, 0}, {0.75f, 0}});
         }}},
        // ---- food
        {"cake", {"Birthday cake", [](PathSet& p) {
             p.line({{-1, -1}, {1, -1}, {1, 0.2f}, {-1, 0.2f}}, true);
             p.line({{-1, -0.4f}, {1, -0.4f}});
             p.line({{-0.18f, -0.1f}, {-0.18f, 0.85f}, {0.18f, 0.85f}, {0.18f, -0.1f}}, true);
             // The flame starts and closes at the middle of the candle's top, and the candle
             // crosses the cake's upper edge; the layer line above supplies the two odd points.
             p.curve({{0, 0.85f}, {-0.3f, 1.2f}, {0, 1.6f}, {0.3f, 1.2f}}, true);
         }}},
        {"lollipop", {"Lollipop", [](PathSet& p) {
             p.circle({0, 0.6f}, 0.75f);
             // Starts at the bottom of the circle, 0.6 - 0.75 = -0.15.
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
             // The centres are 1.1 apart and the radii add to 1.3, so the circles cross at two
             // points instead of touching at one.
             p.circle({0, -0.55f}, 0.7f);
         }}},
        {"four", {"Number 4", [](PathSet& p) {
             // A single line that goes up the stem, down the slope and back across the stem at y =
             // -0.3.
             p.line({{0.35f, -1.2f}, {0.35f, 1.2f}, {-0.8f, -0.3f}, {0.9f, -0.3f}});
         }}},
        {"letterb", {"Letter B", [](PathSet& p) {
             p.line({{-0.5f, -1}, {-0.5f, 1}});
             p.curve({{-0.5f, 1}, {0.35f, 0.95f}, {0.45f, 0.45f}, {-0.5f, 0}});
             // Both bowls meet on the stem at y = 0, making four ends, and close on its top and
             // foot, so the letter has no odd point.
             p.curve({{-0.5f, 0}, {0.6f, -0.45f}, {0.45f, -0.95f}, {-0.5f, -1}});
         }}},
        {"letterd", {"Letter D", [](PathSet& p) {
             p.line({{-0.55f, -1}, {-0.55f, 1}});
             p.curve({{-0.55f, 1}, {0.3f, 0.9f}, {0.65f, 0}, {0.3f, -0.9f}, {-0.55f, -1}});
         }}},
        {"letterp", {"Letter P", [](PathSet& p) {
             p.line({{-0.5f, -1.2f}, {-0.5f, 1}});
             p.curve({{-0.5f, 1}, {0.5f, 0.95f}, {0.55f, 0.1f}, {-0.5f, 0}});
         }}},
        {"letterr", {"Letter R", [](PathSet& p) {
             p.line({{-0.5f, -1.2f}, {-0.5f, 1}});
             p.curve({{-0.5f, 1}, {0.5f, 0.95f}, {0.55f, 0.1f}, {-0.5f, 0}});
             // The leg starts where the bowl returns to the stem, bringing that joint to four
             // ends. The two feet are then the stroke's ends.
             p.line({{-0.5f, 0}, {0.6f, -1.2f}});
         }}},
    };
    return m;
}

}  // namespace

// Gives the table's keys, which are the names drawPicture accepts, in sorted order because the map
// keeps them so.
std::vector<std::string> pictureNames() {
    std::vector<std::string> out;
    for (const auto& [name, picture] : pictures()) out.push_back(name);
    return out;
}

// Returns nothing for an unknown name or when buildFigure gives no level. The pointer for the
// reason may be null as far as the lookup is concerned, and is passed on to buildFigure unchanged.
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
    // Set only when a level came back, since an empty optional must not be dereferenced. It stores
    // the key and not the title, so the value can be given to drawPicture again.
    if (level) level->made.picture = name;
    return level;
}

}  // namespace qs::author
