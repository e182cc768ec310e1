#pragma once
// One tile of the level list: its number and what a player can tell at a glance without colour,
// a padlock filling a locked tile, a play mark on the current one and the best stars won on every
// level reached.
#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {

enum class TileState { Locked, Reached, Current };

// The state of zero-based `level` when `stored` is the current level and `highest` the highest
// reached.
TileState tileState(int level, int stored, int highest);

struct TileColours {
    Color reached{1, 1, 1, 1};
    Color current{1.0f, 0.83f, 0.25f, 1};
    Color locked{0.55f, 0.57f, 0.65f, 1};
};

// Puts the face, number, marks and stars on `tile`, a square of `cell` canvas units whose image
// is `face`.
void dressLevelTile(Engine& engine, SceneObject& tile, Image& face, TileState state, int level, int stars, float cell,
                    const TileColours& colours);

}  // namespace qs
