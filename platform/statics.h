#pragma once
// Process statics: the game's statics go back to their initial values at "process start" (a
// fresh run in the same process, as tests and the simulator make).
#include <functional>
#include <utility>

namespace qs {

// Functions that put the game's statics back to their initial values, run at "process start".
void registerStaticReset(std::function<void()> reset);
void resetProcessStatics();
// At static-initialisation time, gives the statics their initial values and registers the reset
// that restores them: `const StaticReset r{initialValues};`
struct StaticReset {
    explicit StaticReset(std::function<void()> reset) {
        reset();
        registerStaticReset(std::move(reset));
    }
};

}  // namespace qs
