#pragma once
// A read-only JSON picture of the running game for browser tests and the measuring script:
// the figure's tubes (material, clip range, completion, points on screen in CSS pixels), the
// stored hint, sliders, active objects, clickable buttons, the preference store and frame
// statistics.
#include <string>
#include <vector>

#include "platform/objects.h"

namespace qs {

class Tube;

struct SnapshotExtras {
    std::vector<Tube*> figure;  // the level's tubes in order (the engine's tubes when empty)
    std::vector<std::pair<int, bool>> hint;  // (tube, comingFromOne) per step
    double devicePixelRatio = 1;
    int hapticPulses = 0;
    bool audioStarted = false;
    bool paused = false;
    // per-frame costs in milliseconds, averaged over the recent frames
    double frameInterval = 0, gameCpu = 0, drawCpu = 0;
    int drawCalls = 0;
    double framesRun = 0, framesDrawn = 0;  // since the page started
};

std::string snapshotJson(Engine& engine, const SnapshotExtras& extras);

}  // namespace qs
