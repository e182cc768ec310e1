#include "content/ShopPanel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "content/LevelScene.h"
#include "content/ScreenLayout.h"
#include "cosmetics/BGButtonHandler.h"
#include "cosmetics/BGremoveAD.h"
#include "cosmetics/ButtonHandler.h"
#include "cosmetics/bgManager.h"
#include "cosmetics/removeAd.h"
#include "cosmetics/skinManager.h"
#include "platform/engine.h"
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
// The smallest text of the sheet: 12 density-independent pixels on a 360 dp wide phone.
constexpr float kSmallFont = 36;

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
        if (source && target) target->color = source->material->color;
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

// Docks the sheet where it hides the least of the figure: at the bottom on the banner strip on an
// upright screen, at the right edge, centred in the free height, on a landscape one; always
// inside the safe area. On screens
// with few device-independent pixels per canvas unit the whole sheet grows, as far as the screen
// allows, so its smallest control keeps the touch minimum.
class ShopDock : public Behaviour {
public:
    static constexpr float kSheetWidth = 1050, kSheetHeight = 760;
    static constexpr float kSmallestControl = 150;  // canvas units at scale 1
    static constexpr float kMinTouchDp = 48, kMinTextDp = 12;
    static constexpr float kMargin = 40;
    static constexpr float kTopBand = 380;
    UiElement* sheet = nullptr;

    void update() override {
        Canvas* c = sheet ? sheet->canvas() : nullptr;
        if (!c) return;
        if (homes_.empty()) record();
        // The safe area: the canvas less the screen's insets (a notch, a home bar).
        const ScreenTraits& traits = engine().screenTraits();
        const float unit = std::max(1e-4f, c->scale());
        const float left = traits.insetLeft / unit, right = traits.insetRight / unit;
        const float top = traits.insetTop / unit, bottom = traits.insetBottom / unit;
        const Rect canvasRect = c->rectInUnits();
        const Rect r{0, 0, std::max(0.0f, canvasRect.w - left - right), std::max(0.0f, canvasRect.h - top - bottom)};
        const bool side = canvasRect.w > canvasRect.h;
        const float ppd = std::max(0.01f, traits.pixelsPerDp);
        const float dpPerUnit = std::max(1e-4f, c->scale() / ppd);
        const float freeHeight = std::max(0.0f, r.h - kTopBand - kBannerStrip - kMargin);
        float k = std::max({1.0f, kMinTouchDp / (kSmallestControl * dpPerUnit), kMinTextDp / (kSmallFont * dpPerUnit)});
        k = std::min({k, std::max(1.0f, (r.w - 2 * kMargin) / kSheetWidth), std::max(1.0f, freeHeight / kSheetHeight)});
        const float minFont = kMinTextDp / dpPerUnit;
        if (k != k_ || minFont != minFont_) {
            k_ = k;
            minFont_ = minFont;
            for (const Home& h : homes_) {
                h.element->anchoredPosition = {h.position.x * k, h.position.y * k};
                h.element->sizeDelta = {h.size.x * k, h.size.y * k};
                if (h.text) h.text->fontSize = std::max(h.fontSize * k, minFont);
            }
        }
        const Vec2 size{kSheetWidth * k, kSheetHeight * k};
        sheet->pivot = side ? Vec2{1, 0} : Vec2{0.5f, 0};
        sheet->anchorMin = sheet->anchorMax = side ? Vec2{1, 0} : Vec2{0.5f, 0};
        const float y = bottom + (side ? kBannerStrip + std::max(0.0f, (freeHeight + kMargin - size.y) / 2) : kBannerStrip + 10);
        sheet->anchoredPosition = side ? Vec2{-kMargin - right, y} : Vec2{(left - right) / 2, y};
        sheet->sizeDelta = size;
    }

private:
    struct Home {
        UiElement* element;
        Vec2 position, size;
        Text* text;
        float fontSize;
    };
    // Every rectangle inside the sheet as built, so a scale is always applied to the original.
    void record() {
        for (UiElement* u : sheet->object().getAllInChildren<UiElement>(true)) {
            if (u == sheet) continue;
            Text* t = dynamic_cast<Text*>(u);
            homes_.push_back({u, u->anchoredPosition, u->sizeDelta, t, t ? t->fontSize.get() : 0.0f});
        }
    }
    std::vector<Home> homes_;
    float k_ = 1, minFont_ = 0;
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
    SceneObject* selected = nullptr;
    SceneObject* gate = nullptr;
};

// The grid's tiles: five to a row, as wide as the sheet allows, so a nine-letter name fits.
constexpr float kTileWidth = 200, kTilePitch = 205, kNameWidth = kTileWidth - 16;
// About the widest a letter of the bold face is on average, in ems; names are a single word.
constexpr float kLetterEm = 0.64f;

// An item's name at the sheet's small size, or smaller when that would reach past its tile; the
// dock still keeps it at the legible minimum of the screen.
float nameFont(const std::string& name) {
    const float letters = static_cast<float>(std::max<std::size_t>(1, name.size()));
    return std::min(kSmallFont, kNameWidth / (kLetterEm * letters));
}

// One cell of a grid of five by two; `thumbnail` gives a square picture instead of a line swatch.
ItemParts itemButton(Engine& e, SceneObject& grid, const std::string& prefix, int i, bool thumbnail, Color swatch) {
    ItemParts p;
    const ShopItemPlan& plan = shopItemPlan(i);
    Image& base = image(e, prefix + "Buttons" + std::to_string(i), &grid, "button", {1, 1, 1, 1}, true);
    base.place({0.5f, 0.5f}, {kTilePitch * static_cast<float>(i % 5 - 2), i < 5 ? 105.0f : -105.0f}, {kTileWidth, 200});
    p.root = &base.object();
    p.button = &buttonOn(base);

    Image& glow = image(e, "UnlockedParent", p.root, "button", {kAccent.r, kAccent.g, kAccent.b, 0.20f});
    glow.stretch();
    p.unlocked = &glow.object();
    p.unlocked->setActive(false);

    if (thumbnail) {
        Image& frame = image(e, "frame", p.root, "panel", {0.82f, 0.84f, 0.90f, 1});
        frame.place({0.5f, 0.5f}, {0, 24}, {150, 128});
        p.icon = &image(e, "Icon", p.root, "", {1, 1, 1, 1});
        p.icon->place({0.5f, 0.5f}, {0, 24}, {142, 120});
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
    p.name = &text(e, "BallNameText", p.root, "", kSmallFont, kInk);
    p.name->place({0.5f, 0}, {0, 30}, {kNameWidth, 44});

    SceneObject& lockedLook = e.create("AdIcon", p.root);
    lockedLook.add<UiElement>().stretch();
    image(e, "shade", &lockedLook, "button", kLockShade).stretch();
    badge(e, "lock", &lockedLook, "icon_lock", {0.15f, 0.17f, 0.27f, 0.92f}, {1, 1}, {-30, -30}, 60);
    if (plan.levelno > 0) {
        // The gate opens once the one-based level on the top label is past `levelno`: the pill
        // names the level the player will see then.
        p.gate = &pill(e, prefix + (thumbnail ? "BGremoveAD" : "removeAd") + std::to_string(i), &lockedLook,
                       "Level " + std::to_string(plan.levelno + 1), {0.15f, 0.17f, 0.27f, 0.92f}, {0, -24}, {176, 54},
                       kSmallFont, false);
    }
    p.adIcon = &lockedLook;
    if (i == 0) lockedLook.setActive(false);  // the first item is free

    p.selected = &badge(e, "SelectedText", p.root, "icon_check", kVideo, {1, 1}, {-30, -30}, 60);
    p.selected->setActive(false);
    return p;
}

// The row above the grid: the preview (or the hint to try a background) on the left, the tapped
// locked item's one action on the right, so the action never hides what it unlocks.
constexpr float kRowY = -76, kRowHeight = 150;
constexpr float kPreviewX = -250, kPreviewWidth = 480;
constexpr float kActionX = 250, kActionWidth = 480;

// The action of one locked item, shown when it is tapped: its label says that it plays a video
// and what it gives.
SceneObject& actionButton(Engine& e, SceneObject& page, const std::string& name, const std::string& words, Color colour) {
    Image& back = image(e, name, &page, "button", colour, true);
    back.place({0.5f, 1}, {kActionX, kRowY}, {kActionWidth, kRowHeight});
    buttonOn(back);
    Image& icon = image(e, "icon", &back.object(), "icon_ad", {1, 1, 1, 1});
    icon.place({0, 0.5f}, {52, 0}, {56, 56});
    Text& t = text(e, "label", &back.object(), words, kSmallFont, {1, 1, 1, 1});
    t.stretch();
    t.sizeDelta = {-110, 0};
    t.anchoredPosition = {40, 0};
    back.object().setActive(false);
    return back.object();
}

SceneObject& videoButton(Engine& e, SceneObject& page, const std::string& name, const std::string& item) {
    return actionButton(e, page, name, "Watch a video to unlock " + item, kVideo);
}

SceneObject& claimButton(Engine& e, SceneObject& page, const std::string& name, const std::string& item) {
    return actionButton(e, page, name, "Watch a video to claim " + item, kClaim);
}

// One item of either shop: its handler (the line-skin and background handlers share their fields
// and listeners) wired to the item's parts, with its claim or video button (named after `prefix`)
// or its level gate. Index is the item's place in the grid, as the handler finds when it wakes.
template <class Handler, class Gate, class Shop>
void shopItem(Engine& e, Shop& shop, SceneObject& page, const ItemParts& p, int i, const std::string& name,
              const std::string& prefix) {
    Handler& h = p.root->add<Handler>();
    h.Manager = &shop;
    h.BallNameText = p.name;
    h.BallName = name;
    p.name->fontSize = nameFont(name);
    h.Button = p.button;
    h.Icon = p.icon;
    h.AdIcon = p.adIcon;
    h.UnlockedParent = p.unlocked;
    h.SelectedText = p.selected;
    h.Index = i;
    p.button->addListener(&h, &Handler::OnnewClick);
    if (shopItemPlan(i).claim) {
        h.claimbtn = &claimButton(e, page, prefix + "claimbtn" + std::to_string(i), h.BallName);
        h.claimbtn->template get<Button>()->addListener(&h, &Handler::OnADwatch);
        shop.watchvideoButtons.push_back(h.claimbtn);
    } else if (i > 0) {
        h.watchvideoBtn = &videoButton(e, page, prefix + "watchvideoBtn" + std::to_string(i), h.BallName);
        h.watchvideoBtn->template get<Button>()->addListener(&h, &Handler::watchvideotoUnlock);
        shop.watchvideoButtons.push_back(h.watchvideoBtn);
    }
    if (p.gate) {
        Gate& gate = p.gate->add<Gate>();
        gate.levelno = shopItemPlan(i).levelno;
        gate.btn = &h;
    }
    shop.Buttons.push_back(&h);
}

SceneObject& page(Engine& e, const std::string& name, SceneObject& sheet) {
    SceneObject& o = e.create(name, &sheet);
    UiElement& r = o.add<UiElement>();
    r.stretch();
    r.sizeDelta = {0, -170};
    r.anchoredPosition = {0, -85};
    return o;
}

SceneObject& grid(Engine& e, const std::string& name, SceneObject& parent, float top) {
    SceneObject& o = e.create(name, &parent);
    o.add<UiElement>().place({0.5f, 1}, {0, -top - 205}, {1000, 410});
    return o;
}

skinManager& buildLinesPage(Engine& e, SceneObject& sheet) {
    SceneObject& linesPage = page(e, "skinManager", sheet);
    skinManager& shop = linesPage.add<skinManager>();
    std::vector<Material> materials = lineMaterials();

    Image& box = image(e, "preview", &linesPage, "panel", {0.91f, 0.92f, 0.97f, 1});
    box.place({0.5f, 1}, {kPreviewX, kRowY}, {kPreviewWidth, kRowHeight});
    Image& rim = image(e, "rim", &box.object(), "bar", {0.10f, 0.11f, 0.18f, 0.25f});
    rim.place({0.5f, 0.5f}, {0, 0}, {368, 54});
    Image& line = image(e, "renders", &box.object(), "bar", materials[0].color);
    line.place({0.5f, 0.5f}, {0, 0}, {360, 46});
    shop.renders = &line.object().add<MeshRenderer>();
    shop.renders->setMaterial(materials[0]);
    MaterialSwatch& swatch = line.object().add<MaterialSwatch>();
    swatch.source = shop.renders;
    swatch.target = &line;
    static const float sparks[10][3] = {{-190, 30, 22}, {-160, -34, 14}, {-110, 44, 12}, {-58, -46, 18}, {-6, 50, 14},
                                        {44, -42, 12},  {96, 46, 20},    {140, -30, 12}, {180, 34, 16},  {208, -10, 10}};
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

    SceneObject& cells = grid(e, "skinGrid", linesPage, 160);
    for (int i = 0; i < kItems; ++i) {
        const Material& m = materials[static_cast<std::size_t>(i)];
        ItemParts p = itemButton(e, cells, "", i, false, m.color);
        shopItem<ButtonHandler, removeAd>(e, shop, linesPage, p, i, kSkinNames[static_cast<std::size_t>(i)], "");
        shop.SkinImages.push_back("bar");
    }
    return shop;
}

bgManager& buildBackgroundPage(Engine& e, SceneObject& sheet) {
    SceneObject& bgPage = page(e, "bgManager", sheet);
    bgManager& shop = bgPage.add<bgManager>();
    shop.BlckImg = "black";
    Text& hint = text(e, "tryOn", &bgPage, "Tap a background to try it on the level", kSmallFont, kMuted);
    hint.place({0.5f, 1}, {kPreviewX, kRowY}, {kPreviewWidth, kRowHeight});

    SceneObject& cells = grid(e, "bgGrid", bgPage, 160);
    for (int i = 0; i < kItems; ++i) {
        ItemParts p = itemButton(e, cells, "BG", i, true, {1, 1, 1, 1});
        shopItem<BGButtonHandler, BGremoveAD>(e, shop, bgPage, p, i, kBackgroundNames[static_cast<std::size_t>(i)], "BG");
        shop.SkinImages.push_back("bg" + std::to_string(i));
    }
    return shop;
}

Button& tab(Engine& e, SceneObject& sheet, ShopTabs& tabs, int index, const std::string& name, const std::string& label,
            float x) {
    Image& back = image(e, name, &sheet, "bar", {0.90f, 0.91f, 0.95f, 1}, true);
    back.place({0.5f, 1}, {x, -86}, {420, 150});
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
    constexpr float kBandCut = 380;  // the top band the veil leaves clear
    ShopPanelParts parts;
    // A faint veil under the top band, and a clear shield over the band itself: while the shop
    // is open it is the one panel that takes taps, as the level screen's other panels are, and
    // the level stays visible above the sheet.
    Image& veil = image(e, "shopPanel", &canvas, "", {0.05f, 0.06f, 0.10f, 0.16f}, true);
    veil.stretch();
    veil.sizeDelta = {0, -kBandCut};
    veil.anchoredPosition = {0, -kBandCut / 2};
    SceneObject& panel = veil.object();
    parts.panel = &panel;
    Image& shield = image(e, "shield", &panel, "", {0, 0, 0, 0}, true);
    shield.stretch();
    shield.sizeDelta = {0, kBandCut};
    shield.anchoredPosition = {0, kBandCut / 2};

    Image& sheet = image(e, "sheet", &panel, "panel", {0.97f, 0.97f, 1.0f, 1}, true);
    sheet.place({0.5f, 0}, {0, kBannerStrip + 10}, {ShopDock::kSheetWidth, ShopDock::kSheetHeight});
    sheet.pivot = {0.5f, 0};
    panel.add<ShopDock>().sheet = &sheet;

    // One row of tabs and the close button: the tabs name the shop, so the sheet needs no title.
    Image& close = image(e, "closeShop", &sheet.object(), "circle", {0.90f, 0.91f, 0.95f, 1}, true);
    close.place({1, 1}, {-90, -86}, {150, 150});
    Image& cross = image(e, "icon", &close.object(), "icon_close", kInk);
    cross.stretch();
    cross.sizeDelta = {-60, -60};
    buttonOn(close).addListener([&panel] { panel.setActive(false); });

    ShopTabs& tabs = panel.add<ShopTabs>();
    Button& linesTab = tab(e, sheet.object(), tabs, 0, "linesTab", "Lines", -300);
    Button& bgTab = tab(e, sheet.object(), tabs, 1, "bgTab", "Backgrounds", 140);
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
