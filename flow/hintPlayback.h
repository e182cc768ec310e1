#pragma once
// What the three hint players share: the stepping routine that starts one reveal per step and
// hides every tube after the last one, and the reveal routines that grow a tube along its length.
// Each player keeps its own fields (steps, currentSpline, lerpValue, lerpValuefromOne); these
// templates only read and write them.
#include <algorithm>

#include "platform/engine.h"
#include "platform/splines.h"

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

// A reveal routine of `player`: over `duration` seconds of frame time it shows [0, v] (forward)
// or [v, 1] (backward) of whatever tube player.currentSpline names in that frame. When it is over
// its own tube is shown whole: the loop's last frame shows just under the full length (the last
// elapsed time below the duration), and a hint should end on whole tubes. `round` is the
// player's count of sequence rounds; once the sequence has hidden every tube for a new round,
// a reveal still finishing leaves its tube hidden.
template <class P>
Routine reveal(P& player, bool backward, float duration, const int& round) {
    Tube* own = player.currentSpline;
    const int startRound = round;
    float elapsed = 0;
    return [&player, backward, duration, &round, own, startRound, elapsed]() mutable -> Wait {
        if (elapsed < duration) {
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
        if (own && round == startRound) own->setClipRange(0, 1);
        return Wait::done();
    };
}

// The stepping routine of `player` with its step interval. `playStep(i)` plays step i of
// player.splines (it may skip a step it cannot play). After the last step every tube is hidden
// and, one interval later, the sequence starts again from step 0. The step count is read afresh
// at every step; a list that shrank below the step index ends the routine.
template <class P, class PlayStep>
Routine stepping(P& player, float interval, int& round, PlayStep playStep) {
    int i = 0;
    return [&player, interval, &round, playStep, i]() mutable -> Wait {
        const int count = static_cast<int>(player.splines.size());
        if (i > count) return Wait::done();
        if (i < count) playStep(i);
        if (i == count) {
            i = -1;
            ++round;
            hideAll(player.splines);
        }
        ++i;
        return Wait::forSeconds(interval);
    };
}

}  // namespace qs::hintPlayback
