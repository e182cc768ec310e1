/*
 * Plays the tubes in order through the shared hintPlayback routines. Enabling hides them and arms
 * a timer for slight, which starts the stepping routine; its callback picks the tube and starts
 * one reveal per step. The stepping routine and the reveals share sequence_, which lets an
 * outdated reveal notice that it must stop.
 */
#include "flow/hint.h"
#include "platform/engine.h"

#include <string>


namespace qs {

using hintPlayback::kLevelTiming;

void hint::onEnable() {
    hintPlayback::hideAll(splines);
    invoke(&hint::slight, kLevelTiming.delay);
}

// A pending start would otherwise run a second sequence beside the one a quick re-enable starts.
void hint::onDisable() { cancelInvoke(&hint::slight); }

void hint::slight() { startRoutine(DelayedForLoop()); }

Routine hint::DelayedForLoop() {
    return hintPlayback::stepping(*this, kLevelTiming.interval, sequence_, [this](int i) {
        const nextTubeRef1& step = splines[static_cast<std::size_t>(i)];
        if (!step.tube) {
            // Logged once per player, since the repeating sequence would otherwise report the same
            // gap every round.
            if (!warnedMissing_) engine().log("hint: step " + std::to_string(i) + " has no tube; skipped");
            warnedMissing_ = true;
            return;
        }
        // Must be set before the reveal is created, because reveal takes currentSpline as its own
        // tube at that moment.
        currentSpline = step.tube;
        startRoutine(step.comingFromOne ? LerpValue1() : LerpValue());
    });
}

Routine hint::LerpValue() { return hintPlayback::reveal(*this, false, kLevelTiming.duration, sequence_); }

Routine hint::LerpValue1() { return hintPlayback::reveal(*this, true, kLevelTiming.duration, sequence_); }

}  // namespace qs
