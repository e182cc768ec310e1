#include "board/ShakeObjectBehaviour.h"
#include "platform/engine.h"

namespace qs {

namespace {

// Counts a shake as running for as long as any copy of its routine exists; the engine drops
// the routine when it ends or when the object is deactivated or destroyed.
struct RunningToken {
    std::shared_ptr<int> counter;
    explicit RunningToken(std::shared_ptr<int> c) : counter(std::move(c)) { ++*counter; }
    ~RunningToken() { --*counter; }
    RunningToken(const RunningToken&) = delete;
    RunningToken& operator=(const RunningToken&) = delete;
};

}  // namespace

Routine ShakeObjectBehaviour::Shake() {
    struct State {
        std::shared_ptr<RunningToken> token;
        float elapsed = 0;
    };
    auto state = std::make_shared<State>();
    return [this, state]() -> Wait {
        if (!state->token) {
            if (*running_ == 0) originalPosition = object().position();
            state->token = std::make_shared<RunningToken>(running_);
        }
        if (state->elapsed < shakeDuration) {
            float a = (1 - state->elapsed / shakeDuration) * shakePower;
            float o = engine().random().range(-a, a);
            object().setPosition(originalPosition + shakeDirection * o);
            state->elapsed += engine().time().deltaTime;
            return Wait::frame();
        }
        object().setPosition(originalPosition);
        state->token.reset();
        return Wait::done();
    };
}

void ShakeObjectBehaviour::ShakeTransform() { startRoutine(Shake()); }

}  // namespace qs
