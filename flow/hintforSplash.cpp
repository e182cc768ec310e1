/*
 * Runs the shared stepping and reveal routines with the splash timings. Enabling clears the tubes
 * and arms the start timer, slight starts the stepping, and each playable step becomes the current
 * tube and gets its own reveal.
 */
#include "flow/hintforSplash.h"
#include "platform/engine.h"

#include <string>


namespace qs {

using hintPlayback::kSplashTiming;

void hintforSplash::onEnable() {
    hintPlayback::hideAll(splines);
    invoke(&hintforSplash::slight, kSplashTiming.delay);
}

// Disabling within the first 0.5 s drops the pending start, so enabling again leaves one timer,
// not two.
void hintforSplash::onDisable() { cancelInvoke(&hintforSplash::slight); }

void hintforSplash::slight() { startRoutine(DelayedForLoop()); }

Routine hintforSplash::DelayedForLoop() {
    return hintPlayback::stepping(*this, kSplashTiming.interval, sequence_, [this](int i) {
        const nextTubeRef2& step = splines[static_cast<std::size_t>(i)];
        if (!step.tube) {
            if (!warnedMissing_) engine().log("hintforSplash: step " + std::to_string(i) + " has no tube; skipped");
            warnedMissing_ = true;
            return;
        }
        currentSpline = step.tube;
        // A backward reveal 0.125 s into its 0.5 s has v = 1 - 0.25 = 0.75 and shows the range
        // from 0.75 to 1.
        startRoutine(step.comingFromOne ? LerpValue1() : LerpValue());
    });
}

Routine hintforSplash::LerpValue() { return hintPlayback::reveal(*this, false, kSplashTiming.duration, sequence_); }

Routine hintforSplash::LerpValue1() { return hintPlayback::reveal(*this, true, kSplashTiming.duration, sequence_); }

}  // namespace qs
