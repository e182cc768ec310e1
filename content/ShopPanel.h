#pragma once
// The shop panel of the level screen: a sheet over the lower part of the screen with two tabs,
// line skins and backgrounds, each a grid of ten buttons. The level stays visible above it, so
// a tap shows its effect on the level at once. Objects carry the names of the fields that
// refer to them, with the button index appended ("Buttons3", "watchvideoBtn3", "claimbtn2",
// "removeAd3"; the background tab's are "BGButtons3", "BGwatchvideoBtn3", ...).
#include "platform/objects.h"

namespace qs {

class skinManager;
class bgManager;

// Unlock paths of the ten items of each tab.
struct ShopItemPlan {
    bool claim = false;  // unlocked by the claim button instead of a watch-video button
    int levelno = 0;    // level gate: opens when the player has reached this level (0: none)
};
const ShopItemPlan& shopItemPlan(int index);

struct ShopPanelParts {
    SceneObject* panel = nullptr;  // "shopPanel", inactive
    skinManager* skins = nullptr;
    bgManager* backgrounds = nullptr;
};

// Builds "shopPanel" under `canvas`, inactive. Call inside the level scene's build.
ShopPanelParts buildShopPanel(Engine& engine, SceneObject& canvas);

}  // namespace qs
