/*
 * Looks for a rumble device once, at construction, and keeps it open until destruction; with none
 * found, haptic_ stays null and pulses still count.
 */
#include "backends/desktop/SdlHaptics.h"

#include <SDL.h>

namespace qs {

namespace {
constexpr float kStrength = 0.6f;
constexpr Uint32 kMillis = 120;
}  // namespace

SdlHaptics::SdlHaptics(Logger log) : log_(std::move(log)) {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // Support is checked before the rumble is initialised, and both must succeed before
        // playing.
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
            if (log_) log_(std::string("haptics: rumble on ") + SDL_HapticName(i));
        } else if (h) {
            // An opened device that cannot rumble is closed before the next is tried.
            SDL_HapticClose(h);
        }
    }
}

SdlHaptics::~SdlHaptics() {
    if (haptic_) SDL_HapticClose(haptic_);
}

void SdlHaptics::warningPulse() {
    ++pulses_;
    if (haptic_) SDL_HapticRumblePlay(haptic_, kStrength, kMillis);
}

}  // namespace qs
