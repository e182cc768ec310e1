#pragma once
// The background shop, twin of the line-skin shop. There is no preview in the panel: a tapped
// background is shown on the level's own background image behind the panel.
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/prefs.h"

namespace qs {

class BGButtonHandler;

class bgManager : public Behaviour {
public:
    std::vector<std::string> SkinImages;          // icon sprite per background; entry 0 may become BlckImg
    std::string BlckImg;                          // the black background's icon
    std::vector<BGButtonHandler*> Buttons;        // every background button; 0 to 9 are addressed directly
    std::vector<SceneObject*> watchvideoButtons;  // every watch-video button of the panel
    BGButtonHandler* CurrentBtn = nullptr;        // the button tapped last

    // The selected background, key "bgSkin" (default 0), read and written on every use.
    static int bgSkin(const Prefs& prefs);
    static void setBgSkin(Prefs& prefs, int value);

    void onEnable() override;
    void start() override;

    const std::string* GetSkinSprite(int index);
    void ApplySkinToRef(int index, bool IsOnAd);
    void activeRender(int index);
    void BtnClicked(BGButtonHandler* handler);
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
    BGButtonHandler* button(int index, const char* what);
};

}  // namespace qs
