/*
 * Jitters the object's local x and y around zero for a set time, one step per frame, then puts
 * back the position saved on the first step.
 */
#include "board/CameraShake.h"
#include "platform/engine.h"

#include <memory>

namespace qs {

Routine CameraShake::Shake(float duration, float magnitude) {
    struct State {
        bool begun = false;
        Vec3 rest{};
        float elapsed = 0;
    };
    // Held by shared pointer so that the values outlive this call and stay common to any copies of
    // the returned lambda, which runs once per step.
    auto state = std::make_shared<State>();
    return [this, state, duration, magnitude]() -> Wait {
        if (!state->begun) {
            state->begun = true;
            state->rest = object().localPosition();
        }
        if (state->elapsed < duration) {
            // The offsets replace the local x and y rather than adding to them.
            float x = engine().random().range(-1.0f, 1.0f) * magnitude;
            float y = engine().random().range(-1.0f, 1.0f) * magnitude;
            object().setLocalPosition({x, y, state->rest.z});
            state->elapsed += engine().time().deltaTime;
            return Wait::frame();
        }
        object().setLocalPosition(state->rest);
        return Wait::done();
    };
}

void CameraShake::StartShake() { startRoutine(Shake(0.2f, 0.02f)); }

}  // namespace qs
