#pragma once
// What the three hint players share: the stepping routine that starts one reveal per step and
// hides every tube after the last one, and the reveal routines that grow a tube along its length.
// Each player keeps its own fields (steps, currentSpline, lerpValue, lerpValuefromOne); these
// templates only read and write them.
#include <algorithm>

#include "platform/objects.h"
#include "platform/splines.h"
#include "platform/timers.h"

namespace qs::hintPlayback {

struct Timing {
    float delay;     // from enabling the player to its first step
    float interval;  // between steps
    float duration;  // of one reveal
};

inline constexpr Timing kLevelTiming{0.5f, 1.0f, 1.0f};
inline constexpr Timing kSplashTiming{0.5f, 0.5f, 0.5f};

// Shows nothing of any step's tube.
template <class Steps>
void hideAll(const Steps& steps) {
    for (const auto& step : steps)
        if (step.tube) step.tube->setClipRange(0, 0);
}

// Where a player's sequence is: how many rounds have ended and how many reveals have started.
// A reveal that is no longer the latest of its round has been superseded.
struct Sequence {
    int round = 0;
    int reveals = 0;
};

// A reveal routine of `player`: over `duration` seconds of frame time it shows [0, v] (forward)
// or [v, 1] (backward) of the tube player.currentSpline names, v = elapsed / duration. It ends
// on its own tube shown whole: the loop alone would stop at the last elapsed time below the
// duration (0.967 at 30 Hz). Frame times rarely add up to the step interval exactly (sixty of
// 1/60 s make just under one second), so a reveal may still be running in the frame the next
// step starts or the round ends. It then stops at once, without writing to the next step's tube
// (which currentSpline already names) and, when the round has ended, leaving its tube hidden.
template <class P>
Routine reveal(P& player, bool backward, float duration, Sequence& seq) {
    Tube* own = player.currentSpline;
    const int round = seq.round, serial = ++seq.reveals;
    float elapsed = 0;
    return [&player, backward, duration, &seq, own, round, serial, elapsed]() mutable -> Wait {
        const bool superseded = seq.reveals != serial || seq.round != round;
        if (elapsed < duration && !superseded) {
            float v = std::clamp(elapsed / duration, 0.0f, 1.0f);
            if (backward) {
                v = 1 - v;
                player.lerpValuefromOne = v;
                if (player.currentSpline) player.currentSpline->setClipRange(v, 1);
            } else {
                player.lerpValue = v;
                if (player.currentSpline) player.currentSpline->setClipRange(0, v);
            }
            elapsed += player.engine().time().deltaTime;
            return Wait::frame();
        }
        if (backward)
            player.lerpValuefromOne = 0;
        else
            player.lerpValue = 1;
        if (own && seq.round == round) own->setClipRange(0, 1);
        return Wait::done();
    };
}

// The stepping routine of `player` with its step interval. `playStep(i)` plays step i of
// player.splines (it may skip a step it cannot play). After the last step every tube is hidden
// and, one interval later, the sequence starts again from step 0. The step count is read afresh
// at every step; a list that shrank below the step index ends the routine.
template <class P, class PlayStep>
Routine stepping(P& player, float interval, Sequence& seq, PlayStep playStep) {
    int i = 0;
    return [&player, interval, &seq, playStep, i]() mutable -> Wait {
        const int count = static_cast<int>(player.splines.size());
        if (i > count) return Wait::done();
        if (i < count) playStep(i);
        if (i == count) {
            i = -1;
            ++seq.round;
            hideAll(player.splines);
        }
        ++i;
        return Wait::forSeconds(interval);
    };
}

}  // namespace qs::hintPlayback
