/*
 * Builds a level tile's look from child objects placed around its centre. tileState picks the
 * state, which dressLevelTile turns into a face colour, a number and either a padlock or stars.
 * Existing children are not cleared, so dressing a tile twice would stack a second set.
 */
#include "flow/LevelTile.h"

#include <string>

#include "platform/engine.h"

namespace qs {

namespace {
const Color kInk{0.16f, 0.17f, 0.27f, 1};
const Color kLockInk{0.93f, 0.94f, 0.98f, 1};
const Color kStarGold{1.0f, 0.72f, 0.1f, 1};
const Color kStarMissed{0.45f, 0.47f, 0.58f, 1};

Image& picture(Engine& e, SceneObject& parent, const char* name, const char* sprite, Vec2 pos, Vec2 size, Color c) {
    Image& img = e.create(name, &parent).add<Image>();
    img.sprite = sprite;
    img.place({0.5f, 0.5f}, pos, size);
    img.color = c;
    // Keeps the picture from catching presses meant for the tile under it.
    img.raycastTarget = false;
    return img;
}
}  // namespace

TileState tileState(int level, int stored, int highest) {
    // Tested first so the current level is never locked: with stored 5 and highest 3, level 5
    // still gives Current.
    if (level == stored) return TileState::Current;
    return level <= highest ? TileState::Reached : TileState::Locked;
}

void dressLevelTile(Engine& e, SceneObject& tile, Image& face, TileState state, int level, int stars, float cell,
                    const TileColours& colours) {
    // Sizes below are written for a 200-unit tile; a cell of 100 gives k = 0.5 and a 48-unit
    // padlock.
    const float k = cell / 200;
    const bool locked = state == TileState::Locked;
    face.color = state == TileState::Current ? colours.current : (locked ? colours.locked : colours.reached);

    Text& number = e.create("number", &tile).add<Text>();
    // Widened before adding 1 so the largest int cannot overflow.
    number.text = std::to_string(static_cast<long long>(level) + 1);
    number.color = kInk;
    if (locked) {
        // The padlock is the tile's picture, light on the dimmed face of a tile that cannot be
        // pressed; the number stays readable under it.
        picture(e, tile, "lock", "icon_lock", {0, 26 * k}, {96 * k, 96 * k}, kLockInk);
        number.place({0.5f, 0.5f}, {0, -56 * k}, {cell, 64 * k});
        number.fontSize = 56 * k;
        number.color = {kLockInk.r, kLockInk.g, kLockInk.b, 0.8f};
        return;
    }
    number.place({0.5f, 0.5f}, {0, 18 * k}, {cell, 100 * k});
    number.fontSize = 72 * k;
    if (state == TileState::Current) {
        Image& mark = picture(e, tile, "playing", "circle", {62 * k, 62 * k}, {58 * k, 58 * k}, kInk);
        picture(e, mark.object(), "icon", "icon_play", {2 * k, 0}, {40 * k, 40 * k}, colours.current);
    }
    // Offsets are -46, 0 and 46 times k; stars = 2 gives two gold pictures, then an outline.
    for (int i = 0; i < 3; ++i) {
        const bool won = i < stars;
        picture(e, tile, won ? "starWon" : "starMissed", won ? "star" : "star_outline",
                {static_cast<float>(i - 1) * 46 * k, -58 * k}, {42 * k, 42 * k}, won ? kStarGold : kStarMissed);
    }
}

}  // namespace qs
