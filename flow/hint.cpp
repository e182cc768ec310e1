#include "flow/hint.h"

namespace qs {

void hint::onEnable() {
    for (const nextTubeRef1& step : splines)
        if (step.tube) step.tube->setClipRange(0, 0);
}

void hint::slight() {}

}  // namespace qs
