#include "content/ShopPanel.h"

#include <array>
#include <string>

#include "content/LevelScene.h"
#include "cosmetics/BGButtonHandler.h"
#include "cosmetics/BGremoveAD.h"
#include "cosmetics/ButtonHandler.h"
#include "cosmetics/bgManager.h"
#include "cosmetics/removeAd.h"
#include "cosmetics/skinManager.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

namespace {

constexpr int kItems = 10;
const Color kInk{0.16f, 0.18f, 0.28f, 1};
const Color kMuted{0.42f, 0.45f, 0.55f, 1};
const Color kAccent{0.36f, 0.42f, 0.95f, 1};
const Color kVideo{0.16f, 0.70f, 0.45f, 1};
const Color kClaim{1.00f, 0.58f, 0.18f, 1};
const Color kLockShade{0.10f, 0.11f, 0.18f, 0.38f};

const std::array<const char*, kItems> kSkinNames = {"Ocean", "Tangerine", "Violet", "Sunflower", "Bubblegum",
                                                    "Aqua",  "Lime",      "Pearl",  "Cocoa",     "Jade"};
const std::array<const char*, kItems> kBackgroundNames = {"Midnight", "Charcoal", "Lagoon",   "Peach",    "Sky",
                                                          "Mint",     "Lavender", "Snowfall", "Sunburst", "Aurora"};

// The preview line is a mesh renderer's material shown on a UI bar: the panel is drawn over the
// world, so the swatch follows the renderer's colour.
class MaterialSwatch : public Behaviour {
public:
    MeshRenderer* source = nullptr;
    Image* target = nullptr;
    void update() override {
        if (source && target) target->color = source->material.color;
    }
};

// The two tabs: one page shown at a time, the chosen tab filled with the accent colour.
class ShopTabs : public Behaviour {
public:
    SceneObject* pages[2] = {nullptr, nullptr};
    Image* tabs[2] = {nullptr, nullptr};
    Text* labels[2] = {nullptr, nullptr};
    void show(int page) {
        for (int i = 0; i < 2; ++i) {
            bool on = i == page;
            if (pages[i]) pages[i]->setActive(on);
            if (tabs[i]) tabs[i]->color = on ? kAccent : Color{0.90f, 0.91f, 0.95f, 1};
            if (labels[i]) labels[i]->color = on ? Color{1, 1, 1, 1} : kInk;
        }
    }
};

// Sparks a little lighter than their line, or a little darker for a line that is nearly white.
Color spark(Color c) {
    float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    if (lum > 0.8f) return {c.r * 0.72f, c.g * 0.74f, c.b * 0.80f, c.a};
    const float t = 0.35f;
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

Image& image(Engine& e, const std::string& name, SceneObject* parent, const std::string& sprite, Color color,
             bool catches = false) {
    Image& img = e.create(name, parent).add<Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = catches;
    return img;
}

Text& text(Engine& e, const std::string& name, SceneObject* parent, const std::string& s, float size, Color color) {
    Text& t = e.create(name, parent).add<Text>();
    t.text = s;
    t.fontSize = size;
    t.color = color;
    return t;
}

// A button on an image's object, with the image's rectangle, so anything that reads the button's
// own rectangle (a test tapping it by name) finds it where it is drawn.
Button& buttonOn(Image& img) {
    Button& b = img.object().add<Button>();
    b.anchorMin = img.anchorMin;
    b.anchorMax = img.anchorMax;
    b.pivot = img.pivot;
    b.anchoredPosition = img.anchoredPosition;
    b.sizeDelta = img.sizeDelta;
    return b;
}

// A round badge with a white icon.
SceneObject& badge(Engine& e, const std::string& name, SceneObject* parent, const std::string& icon, Color color,
                   Vec2 anchor, Vec2 at, float size) {
    Image& back = image(e, name, parent, "circle", color);
    back.place(anchor, at, {size, size});
    Image& glyph = image(e, "icon", &back.object(), icon, {1, 1, 1, 1});
    glyph.stretch();
    glyph.sizeDelta = {-size * 0.4f, -size * 0.4f};
    return back.object();
}

// A pill-shaped control with a label; `catches` makes it a button target.
SceneObject& pill(Engine& e, const std::string& name, SceneObject* parent, const std::string& label, Color color,
                  Vec2 at, Vec2 size, float fontSize, bool catches) {
    Image& back = image(e, name, parent, "bar", color, catches);
    back.place({0.5f, 0.5f}, at, size);
    Text& t = text(e, "label", &back.object(), label, fontSize, {1, 1, 1, 1});
    t.stretch();
    return back.object();
}

// The parts every item button has, whichever shop it belongs to.
struct ItemParts {
    SceneObject* root = nullptr;
    Button* button = nullptr;
    Image* icon = nullptr;
    Text* name = nullptr;
    SceneObject* adIcon = nullptr;
    SceneObject* unlocked = nullptr;
    SceneObject* claim = nullptr;
    SceneObject* selected = nullptr;
    SceneObject* gate = nullptr;
};

// One cell of a grid of five by two; `thumbnail` gives a square picture instead of a line swatch.
ItemParts itemButton(Engine& e, SceneObject& grid, const std::string& prefix, int i, bool thumbnail, Color swatch) {
    ItemParts p;
    const ShopItemPlan& plan = shopItemPlan(i);
    Image& base = image(e, prefix + "Buttons" + std::to_string(i), &grid, "button", {1, 1, 1, 1}, true);
    base.place({0.5f, 0.5f}, {-400.0f + 200.0f * static_cast<float>(i % 5), i < 5 ? 117.0f : -117.0f}, {188, 224});
    p.root = &base.object();
    p.button = &buttonOn(base);

    Image& glow = image(e, "UnlockedParent", p.root, "button", {kAccent.r, kAccent.g, kAccent.b, 0.20f});
    glow.stretch();
    p.unlocked = &glow.object();
    p.unlocked->setActive(false);

    if (thumbnail) {
        Image& frame = image(e, "frame", p.root, "panel", {0.82f, 0.84f, 0.90f, 1});
        frame.place({0.5f, 0.5f}, {0, 22}, {160, 152});
        p.icon = &image(e, "Icon", p.root, "", {1, 1, 1, 1});
        p.icon->place({0.5f, 0.5f}, {0, 22}, {152, 144});
    } else {
        // a dark rim keeps a pale line visible on the light button
        Image& rim = image(e, "rim", p.root, "bar", {0.10f, 0.11f, 0.18f, 0.25f});
        rim.place({0.5f, 0.5f}, {0, 40}, {146, 44});
        p.icon = &image(e, "Icon", p.root, "bar", swatch);
        p.icon->place({0.5f, 0.5f}, {0, 40}, {140, 38});
        // a few sparks of the skin's particle effect around the swatch
        SceneObject& sample = e.create("sample", p.root);
        static const float sparks[5][3] = {{-58, 78, 16}, {-20, 86, 10}, {30, 80, 14}, {64, 70, 10}, {10, 6, 12}};
        for (const auto& s : sparks) {
            Image& dot = image(e, "spark", &sample, "circle", spark(swatch));
            dot.place({0.5f, 0.5f}, {s[0], s[1]}, {s[2], s[2]});
        }
    }
    p.name = &text(e, "BallNameText", p.root, "", 30, kInk);
    p.name->place({0.5f, 0}, {0, 30}, {184, 44});

    SceneObject& lockedLook = e.create("AdIcon", p.root);
    lockedLook.add<UiElement>().stretch();
    image(e, "shade", &lockedLook, "button", kLockShade).stretch();
    badge(e, "lock", &lockedLook, "icon_lock", {0.15f, 0.17f, 0.27f, 0.92f}, {1, 1}, {-30, -30}, 60);
    if (plan.levelno > 0) {
        p.gate = &pill(e, prefix + (thumbnail ? "BGremoveAD" : "removeAd") + std::to_string(i), &lockedLook,
                       "Level " + std::to_string(plan.levelno), {0.15f, 0.17f, 0.27f, 0.92f}, {0, -24}, {156, 50}, 28,
                       false);
    }
    p.adIcon = &lockedLook;
    if (i == 0) lockedLook.setActive(false);  // the first item is free

    if (plan.claim) {
        p.claim = &pill(e, prefix + "claimbtn" + std::to_string(i), p.root, "Claim", kClaim, {0, -24}, {156, 54}, 30, true);
        buttonOn(*p.claim->get<Image>());
        p.claim->setActive(false);
    }
    p.selected = &badge(e, "SelectedText", p.root, "icon_check", kVideo, {1, 1}, {-30, -30}, 60);
    p.selected->setActive(false);
    return p;
}

// The watch-video control of one item, under the grid; only the tapped item's is ever shown.
SceneObject& videoButton(Engine& e, SceneObject& page, const std::string& name, const std::string& item) {
    Image& back = image(e, name, &page, "button", kVideo, true);
    back.place({0.5f, 0}, {0, 66}, {800, 104});
    buttonOn(back);
    Image& icon = image(e, "icon", &back.object(), "icon_ad", {1, 1, 1, 1});
    icon.place({0, 0.5f}, {62, 0}, {62, 62});
    Text& t = text(e, "label", &back.object(), "Watch a video to unlock " + item, 32, {1, 1, 1, 1});
    t.stretch();
    t.sizeDelta = {-120, 0};
    t.anchoredPosition = {40, 0};
    back.object().setActive(false);
    return back.object();
}

SceneObject& page(Engine& e, const std::string& name, SceneObject& sheet) {
    SceneObject& o = e.create(name, &sheet);
    UiElement& r = o.add<UiElement>();
    r.stretch();
    r.sizeDelta = {0, -220};
    r.anchoredPosition = {0, -110};
    return o;
}

SceneObject& grid(Engine& e, const std::string& name, SceneObject& parent, float top) {
    SceneObject& o = e.create(name, &parent);
    o.add<UiElement>().place({0.5f, 1}, {0, -top - 235}, {1000, 470});
    return o;
}

skinManager& buildLinesPage(Engine& e, SceneObject& sheet) {
    SceneObject& linesPage = page(e, "skinManager", sheet);
    skinManager& shop = linesPage.add<skinManager>();
    std::vector<Material> materials = lineMaterials();

    Image& box = image(e, "preview", &linesPage, "panel", {0.91f, 0.92f, 0.97f, 1});
    box.place({0.5f, 1}, {0, -85}, {980, 150});
    Image& rim = image(e, "rim", &box.object(), "bar", {0.10f, 0.11f, 0.18f, 0.25f});
    rim.place({0.5f, 0.5f}, {0, 0}, {568, 54});
    Image& line = image(e, "renders", &box.object(), "bar", materials[0].color);
    line.place({0.5f, 0.5f}, {0, 0}, {560, 46});
    shop.renders = &line.object().add<MeshRenderer>();
    shop.renders->setMaterial(materials[0]);
    MaterialSwatch& swatch = line.object().add<MaterialSwatch>();
    swatch.source = shop.renders;
    swatch.target = &line;
    static const float sparks[10][3] = {{-300, 30, 22}, {-250, -34, 14}, {-170, 44, 12}, {-90, -46, 18}, {-10, 50, 14},
                                        {70, -42, 12},  {150, 46, 20},   {220, -30, 12}, {290, 34, 16},  {330, -10, 10}};
    for (int i = 0; i < kItems; ++i) {
        SceneObject& fx = e.create("particles" + std::to_string(i), &box.object());
        fx.add<UiElement>().stretch();
        for (int k = 0; k < 10; ++k) {
            const float* s = sparks[(k + i) % 10];
            Image& dot = image(e, "spark", &fx, k % 3 == 0 ? "star" : "circle", spark(materials[static_cast<std::size_t>(i)].color));
            dot.place({0.5f, 0.5f}, {s[0], s[1]}, {s[2] * 1.3f, s[2] * 1.3f});
            if (k % 2 == 0) dot.object().add<Animator>().animation = "pulse";
        }
        fx.setActive(false);
        shop.particles.push_back(&fx);
    }

    SceneObject& cells = grid(e, "skinGrid", linesPage, 170);
    for (int i = 0; i < kItems; ++i) {
        const Material& m = materials[static_cast<std::size_t>(i)];
        ItemParts p = itemButton(e, cells, "", i, false, m.color);
        ButtonHandler& h = p.root->add<ButtonHandler>();
        h.Manager = &shop;
        h.BallNameText = p.name;
        h.BallName = kSkinNames[static_cast<std::size_t>(i)];
        h.Button = p.button;
        h.Icon = p.icon;
        h.AdIcon = p.adIcon;
        h.UnlockedParent = p.unlocked;
        h.claimbtn = p.claim;
        h.SelectedText = p.selected;
        h.Index = i;  // its place in the grid, as it finds when it wakes
        p.button->addListener(&h, &ButtonHandler::OnnewClick);
        if (p.claim) {
            p.claim->get<Button>()->addListener(&h, &ButtonHandler::OnADwatch);
            if (!h.SkinStatus()) h.claimbtnOn();
        } else if (i > 0) {
            h.watchvideoBtn = &videoButton(e, linesPage, "watchvideoBtn" + std::to_string(i), h.BallName);
            h.watchvideoBtn->get<Button>()->addListener(&h, &ButtonHandler::watchvideotoUnlock);
            shop.watchvideoButtons.push_back(h.watchvideoBtn);
        }
        if (p.gate) {
            removeAd& gate = p.gate->add<removeAd>();
            gate.levelno = shopItemPlan(i).levelno;
            gate.btn = &h;
        }
        shop.SkinImages.push_back("bar");
        shop.Buttons.push_back(&h);
    }
    return shop;
}

bgManager& buildBackgroundPage(Engine& e, SceneObject& sheet) {
    SceneObject& bgPage = page(e, "bgManager", sheet);
    bgManager& shop = bgPage.add<bgManager>();
    shop.BlckImg = "black";
    Text& hint = text(e, "tryOn", &bgPage, "Tap a background to try it on the level", 34, kMuted);
    hint.place({0.5f, 1}, {0, -50}, {960, 60});

    SceneObject& cells = grid(e, "bgGrid", bgPage, 110);
    for (int i = 0; i < kItems; ++i) {
        ItemParts p = itemButton(e, cells, "BG", i, true, {1, 1, 1, 1});
        BGButtonHandler& h = p.root->add<BGButtonHandler>();
        h.Manager = &shop;
        h.BallNameText = p.name;
        h.BallName = kBackgroundNames[static_cast<std::size_t>(i)];
        h.Button = p.button;
        h.Icon = p.icon;
        h.AdIcon = p.adIcon;
        h.UnlockedParent = p.unlocked;
        h.claimbtn = p.claim;
        h.SelectedText = p.selected;
        h.Index = i;
        p.button->addListener(&h, &BGButtonHandler::OnnewClick);
        if (p.claim) {
            p.claim->get<Button>()->addListener(&h, &BGButtonHandler::OnADwatch);
            if (!h.SkinStatus()) h.claimbtnOn();
        } else if (i > 0) {
            h.watchvideoBtn = &videoButton(e, bgPage, "BGwatchvideoBtn" + std::to_string(i), h.BallName);
            h.watchvideoBtn->get<Button>()->addListener(&h, &BGButtonHandler::watchvideotoUnlock);
            shop.watchvideoButtons.push_back(h.watchvideoBtn);
        }
        if (p.gate) {
            BGremoveAD& gate = p.gate->add<BGremoveAD>();
            gate.levelno = shopItemPlan(i).levelno;
            gate.btn = &h;
        }
        shop.SkinImages.push_back("bg" + std::to_string(i));
        shop.Buttons.push_back(&h);
    }
    return shop;
}

Button& tab(Engine& e, SceneObject& sheet, ShopTabs& tabs, int index, const std::string& name, const std::string& label,
            float x) {
    Image& back = image(e, name, &sheet, "bar", {0.90f, 0.91f, 0.95f, 1}, true);
    back.place({0.5f, 1}, {x, -168}, {470, 92});
    Text& t = text(e, "label", &back.object(), label, 38, kInk);
    t.stretch();
    tabs.tabs[index] = &back;
    tabs.labels[index] = &t;
    return buttonOn(back);
}

}  // namespace

const ShopItemPlan& shopItemPlan(int index) {
    // Items 2 and 8 are claimed; 3, 6 and 9 open at a level (or earlier by a video); the rest
    // unlock by a video. Item 0 is free.
    static const std::array<ShopItemPlan, kItems> plan = {{
        {}, {}, {true, 0}, {false, 5}, {}, {}, {false, 10}, {}, {true, 0}, {false, 20},
    }};
    static const ShopItemPlan none{};
    return index >= 0 && index < kItems ? plan[static_cast<std::size_t>(index)] : none;
}

ShopPanelParts buildShopPanel(Engine& e, SceneObject& canvas) {
    ShopPanelParts parts;
    // A faint veil under the top band keeps taps off the board while the shop is open, as the
    // level screen's other panels do; the top buttons stay in reach, and the level stays visible
    // above the sheet.
    Image& veil = image(e, "shopPanel", &canvas, "", {0.05f, 0.06f, 0.10f, 0.16f}, true);
    veil.stretch();
    veil.sizeDelta = {0, -380};
    veil.anchoredPosition = {0, -190};
    SceneObject& panel = veil.object();
    parts.panel = &panel;

    Image& sheet = image(e, "sheet", &panel, "panel", {0.97f, 0.97f, 1.0f, 1}, true);
    // Above the banner strip, the reference width whatever the screen's shape.
    sheet.place({0.5f, 0}, {0, 170}, {1050, 1010});
    sheet.pivot = {0.5f, 0};

    Text& title = text(e, "title", &sheet.object(), "Shop", 60, kInk);
    title.place({0.5f, 1}, {0, -64}, {500, 80});
    Image& close = image(e, "closeShop", &sheet.object(), "circle", {0.90f, 0.91f, 0.95f, 1}, true);
    close.place({1, 1}, {-74, -64}, {92, 92});
    Image& cross = image(e, "icon", &close.object(), "icon_close", kInk);
    cross.stretch();
    cross.sizeDelta = {-40, -40};
    buttonOn(close).addListener([&panel] { panel.setActive(false); });

    ShopTabs& tabs = panel.add<ShopTabs>();
    Button& linesTab = tab(e, sheet.object(), tabs, 0, "linesTab", "Lines", -244);
    Button& bgTab = tab(e, sheet.object(), tabs, 1, "bgTab", "Backgrounds", 244);
    linesTab.addListener([&tabs] { tabs.show(0); });
    bgTab.addListener([&tabs] { tabs.show(1); });

    parts.skins = &buildLinesPage(e, sheet.object());
    parts.backgrounds = &buildBackgroundPage(e, sheet.object());
    tabs.pages[0] = &parts.skins->object();
    tabs.pages[1] = &parts.backgrounds->object();
    tabs.show(0);
    panel.setActive(false);
    return parts;
}

}  // namespace qs
