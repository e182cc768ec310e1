#pragma once
// The rules of one stroke, as plain data in and a decision out. The drawing controller, the
// junction rules of the stroke controller, the figure check and the level solver all ask here,
// so the tools play exactly the game the board plays.
//
// Percentages are the drawn share of a tube measured from its start (control point 0), 0..100.
// Exit lists are the stored neighbour lists of one tube end: each entry names a tube meeting that
// end (any type with members `tube` and `comingFromOne`; a tube is an index or a pointer) and
// whether that tube's start lies there, so entering it there draws it forward.
#include <cstddef>
#include <optional>
#include <vector>

namespace qs {

// A tube the stroke may go on into, and the direction it is then drawn in.
template <class TubeId>
struct StrokeMove {
    TubeId tube{};
    bool forward = true;
};

namespace StrokeRules {

// A tube counts as drawn when the finger has covered this share of it: forward up to 85 %,
// backward down to 15 %.
inline constexpr float kCompleteForward = 85;
inline constexpr float kCompleteBackward = 15;
inline constexpr float kHalf = 50;

// The stroke's first tube is drawn forward when the finger first touched it below half way,
// else backward. Decided once, from that first touch.
bool firstTubeForward(float touchedPercent);

// A loop touched on its seam (within this share of it) has no half to take its direction from:
// 0 and 100 are the same point there. Its direction is then decided once, by the finger's first
// move of that share away from the touch.
inline constexpr float kSeam = 1;
bool onSeam(float touchedPercent);
// The direction of a loop first touched on its seam at `touched` once the followed percent is
// `now`: none while the finger is still within the seam's share of the touch.
std::optional<bool> seamStartForward(float touched, float now);

// Whether the tube being drawn in `forward` direction is complete at `percent`.
bool tubeComplete(bool forward, float percent);

// More than half of the current tube drawn: the junction choice is made. Exactly half is not.
bool pastHalf(bool forward, float percent);

// The finger's drawn percent on the current tube, followed from frame to frame. On an open tube it
// is the measured percent. On a closed tube the measurement wraps from 100 to 0 at the seam; a
// step across the seam is taken as the short step it is, so the drawn share moves on from
// `previous` and may leave 0..100 (below 0 or above 100 nothing of the tube is covered by it).
float followPercent(float previous, float measured, bool closed);

// The drawn percent when a tube is entered from a junction in `forward` direction, measured
// `measured`: on a closed tube the finger stands at the seam, and a measurement from the far side
// of it counts as not yet in the tube (just below 0 forward, just above 100 backward).
float enterPercent(float measured, bool forward, bool closed);

// The same percent clamped to the tube, for showing the drawn part.
float shownPercent(float percent);

// The direction in which `candidate` is entered from an exit list: the first entry naming it
// decides (a tube with both ends at the junction is always entered the first way). None when the
// list does not name it.
template <class Exit, class TubeId>
std::optional<bool> entryDirection(const std::vector<Exit>& exits, const TubeId& candidate) {
    for (const Exit& e : exits)
        if (e.tube == candidate) return e.comingFromOne;
    return std::nullopt;
}

// Every undrawn tube the stroke may go on into after leaving a tube end with these exits, once
// each, in list order. `drawn(tube)` tells whether a tube is drawn; `valid(tube)` drops entries
// that name no tube. Empty means the tube just completed leads into a dead end.
template <class Exit, class Drawn, class Valid>
auto nextMoves(const std::vector<Exit>& exits, Drawn drawn, Valid valid) {
    using TubeId = decltype(Exit{}.tube);
    std::vector<StrokeMove<TubeId>> out;
    for (const Exit& e : exits) {
        if (!valid(e.tube) || drawn(e.tube)) continue;
        bool seen = false;
        for (const StrokeMove<TubeId>& m : out) seen = seen || m.tube == e.tube;
        if (!seen) out.push_back({e.tube, e.comingFromOne});
    }
    return out;
}

// Whether leaving a completed tube by these exits is a dead end: no undrawn tube goes on from it.
template <class Exit, class Drawn, class Valid>
bool deadEnd(const std::vector<Exit>& exits, Drawn drawn, Valid valid) {
    for (const Exit& e : exits)
        if (valid(e.tube) && !drawn(e.tube)) return false;
    return true;
}

// A completed tube is left by its end 1 when drawn forward and by its end 0 when drawn backward.
template <class List>
const List& exitsLeaving(const List& fromZero, const List& fromOne, bool forward) {
    return forward ? fromOne : fromZero;
}

}  // namespace StrokeRules

}  // namespace qs
