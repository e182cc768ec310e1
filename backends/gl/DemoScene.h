#pragma once
// A small scene of platform objects only, for checking the renderer without the game: a camera,
// a background, a few tubes whose clip ranges grow and shrink, the pencil at the tip of one,
// particles, a line, and a canvas with a slider, an image filling up, texts and a button that
// steps through the backgrounds. `quillstroke --demo [N]` shows it (N: first background).
#include "platform/objects.h"

namespace qs {

// Registers the scene "demo" (build index 0) and loads it.
void startDemoScene(Engine& engine, int background = 0);

}  // namespace qs
