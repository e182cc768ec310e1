#pragma once
// The line-skin shop: one per shop panel. Previews a skin in the panel (its material on the
// preview line and its particle sample), selects unlocked skins, and owns the skin buttons.
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/prefs.h"
#include "platform/render.h"

namespace qs {

class ButtonHandler;

class skinManager : public Behaviour {
public:
    std::vector<std::string> SkinImages;         // icon sprite per skin index
    std::vector<ButtonHandler*> Buttons;         // every skin button; indices 0 to 9 are addressed directly
    std::vector<SceneObject*> watchvideoButtons;  // every watch-video button of the panel
    MeshRenderer* renders = nullptr;             // the preview line
    std::vector<SceneObject*> particles;         // preview particle sample per skin index
    ButtonHandler* CurrentBtn = nullptr;         // the button tapped last

    // The selected line skin, key "SelectedSkin" (default 0), read and written on every use.
    static int characterSkin(const Prefs& prefs);
    static void setCharacterSkin(Prefs& prefs, int value);

    void onEnable() override;
    void start() override;

    // SkinImages[index], or null (with a log line) when there is no such entry.
    const std::string* GetSkinSprite(int index);
    void ApplySkinToRef(int index, bool IsOnAd);
    void activeRender(int index);
    void BtnClicked(ButtonHandler* handler);
    void AdBtn();
    void closeBtns();
    void offAllselection();
    void ifrewardskiped(int index);
    void CarBuyBtn(int index);
    void BtnActivation(bool value);
    void UnlockSpider();
    void UnlockBatman();
    void randomUnlocked();

private:
    // Buttons[index] when it exists; otherwise null and one log line naming the caller.
    ButtonHandler* button(int index, const char* what);
};

}  // namespace qs
