/*
 * Pairs each tube's reveal with a hand moving on a guide path. After the start delay, slight sets
 * the hand's speed and starts the stepping routine; each step then puts the hand on its path and
 * starts the reveal. The hand is optional, and without it the tubes still grow.
 */
#include "flow/hintfortutorial.h"
#include "platform/engine.h"

#include <string>


namespace qs {

using hintPlayback::kLevelTiming;

void hintfortutorial::onEnable() {
    hintPlayback::hideAll(splines);
    invoke(&hintfortutorial::slight, kLevelTiming.delay);
}

void hintfortutorial::onDisable() { cancelInvoke(&hintfortutorial::slight); }

void hintfortutorial::slight() {
    if (hand) hand->speed = kHandSpeed;
    startRoutine(DelayedForLoop());
}

Routine hintfortutorial::DelayedForLoop() {
    return hintPlayback::stepping(*this, kLevelTiming.interval, sequence_, [this](int i) {
        auto k = static_cast<std::size_t>(i);
        Tube* tube = splines[k].tube;
        // The guide list may be shorter than the steps: with three steps and two guides, step 2
        // gets null and is skipped.
        Tube* guide = k < splene.size() ? splene[k] : nullptr;
        // Without its tube or its guide path the step has nothing to show; the others still play.
        if (!tube || !guide) {
            const char* what = tube ? " has no guide path" : " has no tube";
            // One flag covers both kinds of gap, so only the first one met is logged.
            if (!warnedMissing_) engine().log("hintfortutorial: step " + std::to_string(i) + what + "; skipped");
            warnedMissing_ = true;
            return;
        }
        if (hand) {
            hand->setPercent(0);
            hand->setSpline(guide);
        }
        // The reveal reads currentSpline when it is created, so the tube has to be in place first.
        currentSpline = tube;
        startRoutine(LerpValue());
    });
}

Routine hintfortutorial::LerpValue() { return hintPlayback::reveal(*this, false, kLevelTiming.duration, sequence_); }

}  // namespace qs
