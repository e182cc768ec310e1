#include "content/LevelScene.h"

#include <algorithm>

#include "board/LevelScript.h"
#include "board/PencilFollower.h"
#include "board/ShakeObjectBehaviour.h"
#include "content/LegibleTexts.h"
#include "content/ReducedMotion.h"
#include "content/ScreenLayout.h"
#include "content/ShopPanel.h"
#include "content/WinView.h"
#include "flow/ButtonFeel.h"
#include "flow/FadeAlpha.h"
#include "flow/LevelManager.h"
#include "flow/LevelSelection.h"
#include "flow/SaveNotice.h"
#include "flow/PrefKeys.h"
#include "flow/Settings.h"
#include "flow/fadein.h"
#include "flow/uimana.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace qs {

std::vector<Material> lineMaterials() {
    static const Color colours[kLineSkins] = {
        {0.20f, 0.60f, 1.00f, 1}, {1.00f, 0.55f, 0.10f, 1}, {0.65f, 0.30f, 0.95f, 1}, {1.00f, 0.85f, 0.10f, 1},
        {1.00f, 0.40f, 0.70f, 1}, {0.10f, 0.90f, 0.90f, 1}, {0.60f, 0.95f, 0.20f, 1}, {0.95f, 0.95f, 0.95f, 1},
        {0.70f, 0.45f, 0.25f, 1}, {0.10f, 0.55f, 0.50f, 1},
    };
    std::vector<Material> out;
    for (int i = 0; i < kLineSkins; ++i) out.push_back({"line" + std::to_string(i), colours[i]});
    return out;
}

Material redMaterial() { return {"red", {0.90f, 0.15f, 0.15f, 1}}; }
Material greenMaterial() { return {"green", {0.20f, 0.85f, 0.30f, 1}}; }

namespace {
const BuiltLevel kNoFigure{};
}  // namespace

const BuiltLevel& LevelSceneParts::figure() const {
    LevelManager* m = handle.get();
    int i = m ? m->selectedIndex() : -1;
    if (i < 0 || static_cast<std::size_t>(i) >= templates.size()) return kNoFigure;
    return templates[static_cast<std::size_t>(i)]->lastBuilt();
}

const LevelData* LevelSceneParts::figureData() const {
    LevelManager* m = handle.get();
    int i = m ? m->selectedIndex() : -1;
    if (i < 0 || static_cast<std::size_t>(i) >= templates.size()) return nullptr;
    return &templates[static_cast<std::size_t>(i)]->data();
}

bool LevelSceneParts::tutorialShown() const {
    LevelManager* m = handle.get();
    return m && m->tutorialLevel && m->tutorialLevel->activeInHierarchy();
}

const BuiltLevel& LevelSceneParts::shown() const { return tutorialShown() ? tutorial : figure(); }

const LevelData* LevelSceneParts::shownData() const { return tutorialShown() ? tutorialData : figureData(); }

LevelSceneContent arrangeLevels(const std::vector<LevelData>& files) {
    LevelSceneContent c;
    std::size_t first = 0;
    if (!files.empty() && files.front().tutorial) {
        c.tutorial = &files.front();
        first = 1;
    }
    const std::size_t n = files.size() - first;
    if (n == 0) return c;
    // Stored level k (1 .. n) is file k; Mod(n, n) is 0, so the last file goes first.
    c.levels.push_back(&files.back());
    for (std::size_t i = first; i + 1 < files.size(); ++i) c.levels.push_back(&files[i]);
    return c;
}

namespace {

UiElement* findChild(SceneObject& parent, const std::string& name) {
    for (SceneObject* c : parent.children())
        if (c->name() == name) return c->get<UiElement>();
    return nullptr;
}

// Runs a function when its object wakes: a step of the scene build that must follow set-up.
class OnAwake : public Behaviour {
public:
    std::function<void()> fn;
    void awake() override {
        if (fn) fn();
    }
};

// Hides the tutorial's instructions while the win card shows, so none is drawn over it.
class HideWhileShown : public Behaviour {
public:
    SceneObject* panel = nullptr;
    std::vector<SceneObject*> hidden;
    void update() override {
        const bool show = !(panel && panel->activeInHierarchy());
        for (SceneObject* o : hidden)
            if (o->activeSelf() != show) o->setActive(show);
    }
};

// Keeps the level cells at least as large as the smallest comfortable touch on this screen.
class GridCellSize : public Behaviour {
public:
    void onEnable() override {
        auto* sel = object().get<LevelSelection>();
        auto* element = object().get<UiElement>();
        Canvas* canvas = element ? element->canvas() : nullptr;
        if (!sel || !canvas || !(canvas->scale() > 0)) return;
        const float minTouch = kMinTouchDp * engine().screenTraits().pixelsPerDp / canvas->scale();
        sel->cell = std::max(kCell, minTouch);
        sel->gap = kGap * sel->cell / kCell;
    }

private:
    static constexpr float kCell = 200, kGap = 36;
};

const Color kIconTint{0.22f, 0.24f, 0.36f, 1};  // icons are white pictures, tinted here
const Color kPanelText{0.16f, 0.17f, 0.27f, 1};
constexpr float kGapUnderTop = 10;  // between the top buttons and the row under them

struct Ui {
    Engine& e;
    AudioSource* click = nullptr;

    Image& image(SceneObject* parent, const std::string& name, const std::string& sprite, Vec2 anchor, Vec2 pos,
                 Vec2 size, Color color = {1, 1, 1, 1}, bool catches = false) {
        Image& img = e.create(name, parent).add<Image>();
        img.sprite = sprite;
        img.place(anchor, pos, size);
        img.color = color;
        img.raycastTarget = catches;
        return img;
    }
    // A clear cover over the whole screen that catches the pointer, first under a modal panel:
    // while the panel shows, nothing beneath it (the top band included) takes a tap.
    Image& shield(SceneObject* parent) { return cover(parent, "shield", {0, 0, 0, 0}, true); }
    Image& cover(SceneObject* parent, const std::string& name, Color color, bool catches) {
        Image& img = e.create(name, parent).add<Image>();
        img.sprite = "white";
        img.stretch();
        img.color = color;
        img.raycastTarget = catches;
        return img;
    }
    Text& text(SceneObject* parent, const std::string& name, const std::string& s, Vec2 anchor, Vec2 pos, Vec2 size,
               float fontSize, Color color = {1, 1, 1, 1}) {
        Text& t = e.create(name, parent).add<Text>();
        t.text = s;
        t.place(anchor, pos, size);
        t.fontSize = fontSize;
        t.color = color;
        return t;
    }
    // A button: a rounded face with an icon or a caption, a pressed shade and the click sound.
    Button& button(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& icon, const std::string& caption = {}, Color face = {1, 1, 1, 1}) {
        SceneObject& o = e.create(name, parent);
        Image& img = o.add<Image>();
        img.sprite = "button";
        img.place(anchor, pos, size);
        img.color = face;
        Button& b = o.add<Button>();
        b.place(anchor, pos, size);  // the same rectangle as its face
        o.add<ButtonFeel>().click = click;
        if (!icon.empty()) {
            Image& ic = e.create("icon", &o).add<Image>();
            ic.sprite = icon;
            ic.raycastTarget = false;
            ic.color = kIconTint;
            if (caption.empty()) {
                ic.stretch();
                ic.sizeDelta = {-size.x * 0.27f, -size.y * 0.27f};
            } else {
                ic.place({0, 0.5f}, {size.y * 0.5f + 10, 0}, {size.y * 0.62f, size.y * 0.62f});
            }
        }
        if (!caption.empty()) {
            Text& t = e.create("caption", &o).add<Text>();
            t.text = caption;
            t.stretch();
            if (!icon.empty()) t.anchoredPosition = {size.y * 0.3f, 0};
            t.fontSize = size.y * 0.42f;
            t.color = kPanelText;
        }
        return b;
    }
    // A small badge in the top-right corner of a button, inside its rectangle so it never
    // reaches past the button into the screen's edge or a safe-area inset: round for one
    // letter, a pill wide enough for its caption otherwise, so every caption has one size and
    // grows with its button.
    SceneObject& badge(SceneObject* parent, const std::string& name, const std::string& caption, Color color) {
        SceneObject& o = e.create(name, parent);
        Image& img = o.add<Image>();
        const bool pill = caption.size() > 1;
        img.sprite = pill ? "bar" : "circle";
        constexpr float kHeight = 56, kGap = 6;
        const float w = pill ? 22.0f * static_cast<float>(caption.size()) + 30 : kHeight;
        img.place({1, 1}, {-kGap - w / 2, -kGap - kHeight / 2}, {w, kHeight});
        img.color = color;
        img.raycastTarget = false;
        Text& t = e.create("caption", &o).add<Text>();
        t.text = caption;
        t.stretch();
        t.fontSize = 34;
        return o;
    }
    SceneObject& group(SceneObject* parent, const std::string& name) {
        SceneObject& o = e.create(name, parent);
        o.add<UiElement>().stretch();
        return o;
    }
    AudioSource& sound(const std::string& name, const std::string& clip) {
        AudioSource& s = e.create(name).add<AudioSource>();
        s.clip = clip;
        return s;
    }
};

ParticleEffect& particles(SceneObject& o, Color c, float rate, float size, bool burst) {
    ParticleEffect& p = o.add<ParticleEffect>();
    p.color = c;
    p.rate = rate;
    p.size = size;
    p.burst = burst;
    return p;
}

// The six buttons of the top band, left to right; they are LevelManager::uis in this order.
struct TopButton {
    const char* name;
    const char* icon;
};
constexpr TopButton kTopButtons[LevelManager::kRaycastImages] = {
    {"settingsBtn", "icon_settings"}, {"levelsBtn", "icon_levels"}, {"shopbutton", "icon_shop"},
    {"restartBtn", "icon_restart"},   {"skiplevel", "icon_skip"},   {"hint", "icon_hint"},
};

// The top band, the hint and skip controls, the label and the progress bar.
void buildMainMenu(Ui& ui, LevelManager& m, SceneObject& canvas) {
    Engine& e = ui.e;
    SceneObject& menu = ui.group(&canvas, "mainMenu");
    m.mainMenu = &menu;
    std::vector<SceneObject*> top;
    for (std::size_t i = 0; i < LevelManager::kRaycastImages; ++i) {
        const TopButton& b = kTopButtons[i];
        // The hint control shows one of two faces, so its own icon is on them.
        bool faces = std::string(b.name) == "hint";
        Button& button = ui.button(&menu, b.name, {0, 1}, {90.0f + 180.0f * static_cast<float>(i), -100},
                                   {150, 150}, faces ? "" : b.icon);
        m.uis.push_back(button.object().get<Image>());
        top.push_back(&button.object());
    }
    m.settingsBtn = top[0]->get<Button>();
    m.shopbutton = top[2];
    m.skiplevel = top[4];
    m.hint = top[5];
    ui.badge(top[4], "skipAd", "AD", {0.95f, 0.55f, 0.15f, 1});

    // Shop: a new line skin shows the sign, otherwise a plain plus.
    m.sign = &ui.badge(top[2], "sign", "NEW", {0.92f, 0.25f, 0.3f, 1});
    m.plus = &ui.badge(top[2], "plus", "+", {0.3f, 0.7f, 0.4f, 1});

    // The hint control: an advert face until a rewarded hint, then a free face.
    for (bool withAd : {true, false}) {
        SceneObject& face = ui.group(top[5], withAd ? "hintwithAd" : "hintwithoutAd");
        Image& ic = ui.image(&face, "icon", "icon_hint", {0.5f, 0.5f}, {0, 0}, {110, 110}, kIconTint);
        (void)ic;
        ui.badge(&face, "badge", withAd ? "AD" : "FREE",
                 withAd ? Color{0.95f, 0.55f, 0.15f, 1} : Color{0.3f, 0.7f, 0.4f, 1});
        face.setActive(withAd);
        (withAd ? m.hintwithAd : m.hintwithoutAd) = &face;
    }
    LevelManager* mp = &m;
    top[5]->get<Button>()->addListener([mp] {
        if (mp->hintwithAd && mp->hintwithAd->activeSelf())
            mp->HintBtn();
        else
            mp->HintBtnNoAd();
    });
    top[4]->get<Button>()->addListener(mp, &LevelManager::skipLevel);
    top[2]->get<Button>()->addListener([mp] {
        mp->shopBtnLevel();
        if (SceneObject* shop = mp->engine().find("shopPanel", true)) shop->setActive(true);
    });
    top[3]->get<Button>()->addListener(&top[3]->add<uimana>(), &uimana::restart);

    // The label row: how-to-play, the level's marks, the label. The how-to-play button has the
    // top buttons' size and stands in the first one's column, a third of a gap under it.
    Button& how = ui.button(&menu, "tutorialBtn", {0, 1}, {90, -100 - kTopButton - kGapUnderTop}, {kTopButton, kTopButton},
                            "", "?");
    m.tutorialBtn = &how;
    Text& label = ui.text(&menu, "LevelNo", "Level", {0.5f, 1}, {0, -250}, {520, 90}, 64);
    m.LevelNo = &label;
    m.themedTexts.push_back(&label);
    SceneObject& marks = ui.group(&menu, "hardlevelpanel");
    m.hardlevelpanel = &marks;
    Text& easy = ui.text(&marks, "easy", "Easy", {0, 1}, {265, -250}, {190, 70}, 40);
    m.easy = &easy.object();
    m.themedTexts.push_back(&easy);
    Image& hard = ui.image(&marks, "hardlevelimage", "ribbon", {0, 1}, {275, -250}, {210, 80}, {0.92f, 0.3f, 0.3f, 1});
    ui.text(&hard.object(), "caption", "HARD", {0.5f, 0.5f}, {0, 0}, {200, 70}, 40);
    Animator& pulse = hard.object().add<Animator>();
    pulse.animation = "pulse";
    pulse.setEnabled(false);
    m.bossAnim = &pulse;
    hard.object().setActive(false);
    m.hardlevelimage = &hard.object();
    Image& boss = ui.image(&marks, "hardleveltext", "ribbon", {1, 1}, {-175, -250}, {250, 80}, {0.98f, 0.72f, 0.2f, 1});
    ui.text(&boss.object(), "caption", "BOSS LEVEL", {0.5f, 0.5f}, {0, 0}, {240, 70}, 34, kPanelText);
    boss.object().setActive(false);
    m.hardleveltext = &boss.object();

    // The progress row: the genius meter and the figure's progress.
    // The meter starts right of the how-to-play button's column, so they never touch.
    m.mentavobar = &ui.image(&menu, "mentavobar", "meter_dark", {0, 1}, {215, -330}, {84, 84});
    Slider& bar = e.create("levelBar", &menu).add<Slider>();
    bar.place({0.5f, 1}, {80, -330}, {700, 36});
    m.levelBar = &bar;

    // Above the banner strip: what to do.
    Text& tip = ui.text(&menu, "handler", "Draw every tube in one stroke", {0.5f, 0}, {0, 235}, {980, 70}, 44);
    m.handler = &tip.object();
    m.themedTexts.push_back(&tip);
}

// The completion panel: praise, the stars, the genius meter, the bar to the next tenth level,
// next. One compact column; the layout puts it beside or below the solved figure.
void buildCompletion(Ui& ui, LevelManager& m, SceneObject& canvas) {
    Engine& e = ui.e;
    SceneObject& panel = ui.group(&canvas, "LevelComplete");
    m.LevelComplete = &panel;
    // The card is the only way on: a top button under it would act on the level just won.
    ui.shield(&panel);
    // A light dim below the top band: the screen reads as finished and the green figure shows.
    Image& dim = ui.cover(&panel, "dim", {0, 0, 0, 0.18f}, false);
    dim.sizeDelta = {0, -380};
    dim.anchoredPosition = {0, -190};
    Image& card = ui.image(&panel, "card", "panel", {0.5f, 0}, {0, 560}, {880, 780}, {1, 1, 1, 0.97f}, true);
    SceneObject* c = &card.object();
    ui.text(c, "title", "Level complete!", {0.5f, 1}, {0, -70}, {820, 80}, 60, kPanelText);
    struct Praise {
        const char* name;
        const char* words;
        Image* LevelManager::*field;
    };
    const Praise praise[] = {{"perfectSp", "Perfect!", &LevelManager::perfectSp},
                             {"GoodSp", "Good!", &LevelManager::GoodSp},
                             {"Amazing", "Amazing!", &LevelManager::Amazing},
                             {"Superb", "Superb!", &LevelManager::Superb},
                             {"Excellent", "Excellent!", &LevelManager::Excellent}};
    for (const Praise& p : praise) {
        Image& img = ui.image(c, p.name, "ribbon", {0.5f, 1}, {0, -180}, {560, 112}, {0.98f, 0.72f, 0.2f, 1});
        ui.text(&img.object(), "words", p.words, {0.5f, 0.5f}, {0, 5}, {520, 96}, 56, kPanelText);
        img.object().setActive(false);
        m.*(p.field) = &img;
    }
    for (int i = 0; i < 3; ++i)
        m.stars.push_back(&ui.image(c, "star" + std::to_string(i), "star", {0.5f, 1},
                                    {static_cast<float>(i - 1) * 130.0f, i == 1 ? -305.0f : -318.0f},
                                    i == 1 ? Vec2{120, 120} : Vec2{96, 96}, {1.0f, 0.8f, 0.2f, 1}));
    m.mentavoBar = &ui.image(c, "mentavoBar", "meter_light", {0.5f, 0}, {-350, 250}, {110, 110});
    m.mentavoimg = "meter_full";
    Slider& boss = e.create("bossBar", c).add<Slider>();
    boss.place({0.5f, 0}, {60, 240}, {620, 40});
    boss.fillColor = {0.98f, 0.62f, 0.15f, 1};
    boss.backColor = {0.2f, 0.2f, 0.3f, 0.25f};
    ui.text(&boss.object(), "caption", "Next boss level", {0.5f, 1}, {0, 46}, {620, 56}, 38, kPanelText);
    boss.object().setActive(false);
    m.bossBar = &boss;
    Button& next = ui.button(c, "nextButton", {0.5f, 0}, {0, 100}, {440, 136}, "icon_next", "Next",
                             {0.45f, 0.85f, 0.5f, 1});
    next.addListener(&m, &LevelManager::NextLevel);
    next.object().setActive(false);
    m.nextButton = &next.object();
    panel.setActive(false);
}

void buildFailure(Ui& ui, LevelManager& m, SceneObject& canvas) {
    SceneObject& panel = ui.group(&canvas, "LevelFail");
    m.LevelFail = &panel;
    ui.cover(&panel, "flash", {0.9f, 0.1f, 0.1f, 0.16f}, false);
    Image& banner = ui.image(&panel, "banner", "ribbon", {0.5f, 1}, {0, -480}, {720, 130}, {0.92f, 0.28f, 0.3f, 1});
    ui.text(&banner.object(), "words", "Try again!", {0.5f, 0.5f}, {0, 6}, {680, 110}, 62);
    // Why, in a few words, on a dark strip that reads over any background.
    Image& why = ui.image(&panel, "reasonStrip", "bar", {0.5f, 1}, {0, -600}, {900, 84}, {0.12f, 0.13f, 0.2f, 0.85f});
    m.failReason = &ui.text(&why.object(), "failReason", "", {0.5f, 0.5f}, {0, 0}, {860, 76}, 42);
    panel.setActive(false);

    // Said when a hint's or skip's advert is closed before its end.
    SceneObject& note = ui.group(&canvas, "rewardNote");
    Image& strip = ui.image(&note, "strip", "bar", {0.5f, 1}, {0, -480}, {900, 110}, {0.12f, 0.13f, 0.2f, 0.92f});
    ui.text(&strip.object(), "words", "The reward needs the whole video", {0.5f, 0.5f}, {0, 0}, {860, 90}, 44);
    note.setActive(false);
    m.rewardNote = &note;

    // The junction of a dead end, ringed for the flash.
    SceneObject& mark = ui.e.create("deadEndMark");
    SpriteRenderer& ring = mark.add<SpriteRenderer>();
    ring.sprite = "ring";
    ring.size = {0.9f, 0.9f};
    ring.color = {1.0f, 0.85f, 0.2f, 1};
    ring.order = 12;
    mark.setActive(false);
    m.deadEndMark = &mark;
}

void buildSettings(Ui& ui, LevelManager& m, SceneObject& canvas) {
    SceneObject& panel = ui.group(&canvas, "settingsPanel");
    ui.cover(&panel, "dim", {0, 0, 0, 0.55f}, true);
    Image& card = ui.image(&panel, "card", "panel", {0.5f, 0.5f}, {0, 80}, {860, 1000}, {1, 1, 1, 1}, true);
    SceneObject* c = &card.object();
    ui.text(c, "title", "Settings", {0.5f, 1}, {0, -95}, {700, 90}, 70, kPanelText);
    Settings& s = panel.add<Settings>();
    struct Row {
        const char* label;
        const char* name;
        const char* on;
        const char* off;
        float y;
    };
    const Row rows[] = {{"Sound", "soundToggle", "icon_sound", "icon_sound_off", -260},
                        {"Vibration", "vibrationToggle", "icon_vibrate", "icon_vibrate_off", -440}};
    for (const Row& r : rows) {
        ui.text(c, std::string(r.name) + "Label", r.label, {0, 1}, {250, r.y}, {380, 90}, 54, kPanelText);
        Button& b = ui.button(c, r.name, {1, 1}, {-190, r.y}, {200, 150}, "");
        bool sound = std::string(r.name) == "soundToggle";
        SceneObject* on = &ui.image(&b.object(), sound ? "SoundOn" : "VibrationOn", r.on, {0.5f, 0.5f}, {0, 0},
                                    {100, 100}, {0.25f, 0.65f, 0.35f, 1}).object();
        SceneObject* off = &ui.image(&b.object(), sound ? "Soundoff" : "Vibrationoff", r.off, {0.5f, 0.5f}, {0, 0},
                                     {100, 100}, {0.75f, 0.3f, 0.3f, 1}).object();
        if (sound) {
            s.SoundOn = on;
            s.Soundoff = off;
            b.addListener(&s, &Settings::SoundONOFf);
        } else {
            s.VibrationOn = on;
            s.Vibrationoff = off;
            b.addListener(&s, &Settings::VibrationOnOFF);
        }
    }
    Button& privacy = ui.button(c, "privacyBtn", {0.5f, 0}, {0, 300}, {620, 150}, "icon_privacy", "Privacy policy");
    privacy.addListener(&s, &Settings::PrivacyPolicy);
    SceneObject* pp = &panel;
    Button& close = ui.button(c, "settingsClose", {0.5f, 0}, {0, 120}, {380, 150}, "icon_close", "Close");
    close.addListener([pp] { pp->setActive(false); });
    panel.setActive(false);
    Button* gear = m.settingsBtn;
    if (gear) gear->addListener([pp] { pp->setActive(true); });
}

// The pack of each level file as the level list numbers them: the tutorial (or, without one,
// the figure stored level 0 plays), then files 1 .. N.
std::vector<std::string> packNames(const LevelSceneContent& content) {
    std::vector<std::string> out;
    const std::size_t n = content.levels.size();
    if (n == 0) return out;
    out.push_back(content.tutorial ? content.tutorial->pack : content.levels.front()->pack);
    for (std::size_t k = 1; k <= n; ++k) out.push_back(content.levels[k % n]->pack);
    return out;
}

void buildLevelSelect(Ui& ui, LevelManager& m, SceneObject& canvas, Button* opener, std::vector<std::string> packs) {
    Engine& e = ui.e;
    SceneObject& panel = ui.group(&canvas, "levelSelect");
    ui.cover(&panel, "back", {0.12f, 0.13f, 0.2f, 1}, true);
    SceneObject& view = e.create("viewport", &panel);
    UiElement& viewport = view.add<UiElement>();
    viewport.stretch();
    viewport.sizeDelta = {0, -(300 + 200)};
    viewport.anchoredPosition = {0, -50};
    SceneObject& gridObj = e.create("levelGrid", &view);
    UiElement& grid = gridObj.add<UiElement>();
    grid.anchorMin = grid.anchorMax = {0.5f, 1};
    grid.pivot = {0.5f, 1};
    // Header and footer come after the grid, so rows scrolled under them are covered.
    ui.image(&panel, "header", "white", {0.5f, 1}, {0, -150}, {4000, 300}, {0.12f, 0.13f, 0.2f, 1}, true);
    ui.image(&panel, "footer", "white", {0.5f, 0}, {0, 100}, {4000, 200}, {0.12f, 0.13f, 0.2f, 1}, true);
    ui.text(&panel, "title", "Choose a level", {0.5f, 1}, {0, -150}, {800, 100}, 70);
    // The note shown from a choice until its reload; it covers the whole screen and catches the
    // pointer.
    SceneObject& loading = ui.group(&canvas, "levelLoading");
    ui.cover(&loading, "veil", {0.12f, 0.13f, 0.2f, 0.45f}, true);
    Image& note = ui.image(&loading, "note", "bar", {0.5f, 0.5f}, {0, 0}, {820, 150}, {0.12f, 0.13f, 0.2f, 0.92f}, false);
    Text& status = ui.text(&note.object(), "status", "", {0.5f, 0.5f}, {0, 0}, {780, 100}, 56);
    loading.setActive(false);
    SceneObject* pp = &panel;
    Button& close = ui.button(&panel, "levelSelectClose", {0.5f, 1}, {430, -150}, {150, 150}, "icon_close");
    close.addListener([pp] { pp->setActive(false); });
    // Before the selection, whose enabling builds the cells at the size set here.
    panel.add<GridCellSize>();
    LevelSelection& sel = panel.add<LevelSelection>();
    sel.manager = &m;
    sel.grid = &grid;
    sel.viewport = &viewport;
    sel.loading = &loading;
    sel.status = &status;
    sel.click = ui.click;
    sel.packs = std::move(packs);
    panel.setActive(false);
    if (opener) opener->addListener([pp] { pp->setActive(true); });
}

// The once-per-run note that progress cannot be saved; over everything, never in the way.
void buildSaveNotice(Ui& ui, SceneObject& canvas) {
    SceneObject& group = ui.group(&canvas, "saveNotice");
    Image& note = ui.image(&group, "note", "bar", {0.5f, 0}, {0, 400}, {1000, 130}, {0.12f, 0.13f, 0.2f, 0.92f}, false);
    ui.text(&note.object(), "status", SaveNotice::kText, {0.5f, 0.5f}, {0, 0}, {960, 100}, 44);
    group.setActive(false);
    canvas.add<SaveNotice>().note = &group;
}

void buildHowTo(Ui& ui, LevelManager& m, SceneObject& canvas) {
    SceneObject& panel = ui.group(&canvas, "howtoPanel");
    ui.shield(&panel);
    // Under the top band only; it catches the pointer so the hidden board sees nothing.
    Image& area = ui.cover(&panel, "area", {0, 0, 0, 0}, true);
    area.sizeDelta = {0, -380};
    area.anchoredPosition = {0, -190};
    // Everything else is one card, so it grows and re-flows as one piece.
    SceneObject& cardObj = ui.e.create("howtoCard", &panel);
    cardObj.add<UiElement>().place({0.5f, 0.5f}, {0, -40}, {960, 1240});
    SceneObject* c = &cardObj;
    Text& title = ui.text(c, "title", "How to play", {0.5f, 0.5f}, {0, 550}, {900, 100}, 76);
    m.themedTexts.push_back(&title);
    m.howto = &ui.image(c, "howto", "howto_dark", {0.5f, 0.5f}, {0, 240}, {520, 520});
    // In its picture's proportions (2:1), so the start dot stays round.
    m.des = &ui.image(c, "des", "des_dark", {0.5f, 0.5f}, {0, -160}, {360, 180});
    const char* lines[] = {"Touch a tube and drag along it.", "Pass each junction into the next tube.",
                           "Cover every tube once in one stroke."};
    for (int i = 0; i < 3; ++i) {
        Text& t = ui.text(c, "line" + std::to_string(i), lines[i], {0.5f, 0.5f},
                          {0, -300.0f - 62.0f * static_cast<float>(i)}, {960, 62}, 40);
        m.themedTexts.push_back(&t);
    }
    SceneObject* pp = &panel;
    LevelManager* mp = &m;
    Button& back = ui.button(c, "tutorialBack", {0.5f, 0.5f}, {0, -545}, {380, 150}, "icon_back", "Back");
    back.addListener([mp, pp] {
        mp->TutorialBtnBack();
        pp->setActive(false);
    });
    panel.setActive(false);
    if (m.tutorialBtn)
        m.tutorialBtn->addListener([mp, pp] {
            mp->TutorialBtn();
            pp->setActive(true);
        });
}

// The cards' arrangements for short wide screens: pictures or switches on the left, the rest on
// the right.
std::vector<CardArrangement> wideHowTo() {
    const Vec2 mid{0.5f, 0.5f};
    return {{{1750, 720},
             {{"howto", mid, {-560, 110}, {440, 440}},
              {"des", mid, {-560, -250}, {288, 144}},
              {"title", mid, {330, 300}},
              {"line0", mid, {330, 170}},
              {"line1", mid, {330, 108}},
              {"line2", mid, {330, 46}},
              {"tutorialBack", mid, {330, -240}}}}};
}

std::vector<CardArrangement> wideSettings() {
    const Vec2 top{0.5f, 1};
    return {{{1640, 600},
             {{"title", top, {0, -85}},
              {"soundToggleLabel", top, {-560, -250}},
              {"soundToggle", top, {-200, -250}},
              {"vibrationToggleLabel", top, {-560, -440}},
              {"vibrationToggle", top, {-200, -440}},
              {"privacyBtn", top, {400, -250}},
              {"settingsClose", top, {400, -440}}}}};
}

// Full-screen fades: fadeOut eases away at set-up, fadeIn darkens the screen on leaving.
void buildFades(Ui& ui, LevelManager& m, SceneObject& canvas) {
    Image& out = ui.cover(&canvas, "fadeOut", {0, 0, 0, 1}, false);
    FadeAlpha& a = out.object().add<FadeAlpha>();
    a.from = 1;
    a.to = 0;
    a.durationFor = &ReducedMotion::fadeSeconds;
    out.object().add<fadein>();
    out.object().setActive(false);
    m.fadeOut = &out.object();
    Image& in = ui.cover(&canvas, "fadeIn", {0, 0, 0, 0}, true);
    FadeAlpha& b = in.object().add<FadeAlpha>();
    b.from = 0;
    b.to = 1;
    b.durationFor = &ReducedMotion::fadeSeconds;
    in.object().setActive(false);
    m.fadeIn = &in.object();
}

void buildTutorialLevel(Ui& ui, LevelManager& m, const LevelData& data, const LevelBuildOptions& figure,
                        LevelSceneParts& parts) {
    Engine& e = ui.e;
    SceneObject& root = e.create("tutorialLevel");
    LevelBuildOptions o = figure;
    o.name = "tutorialFigure";
    int skin = e.prefs().getInt(PrefKeys::SelectedSkin, PrefKeys::SelectionDefault);
    if (skin >= 0 && static_cast<std::size_t>(skin) < m.lineColors.size()) o.line = m.lineColors[static_cast<std::size_t>(skin)];
    o.parent = &root;
    parts.tutorial = buildLevel(e, data, o);
    if (!parts.tutorial.tubes.empty())
        m.tutorialMesh = parts.tutorial.tubes.front()->object().get<MeshRenderer>();
    SceneObject& canvasObj = e.create("tutorialCanvas", &root);
    canvasObj.add<Canvas>().sortOrder = 1;
    Text& title = ui.text(&canvasObj, "tutorialTitle", "Tutorial", {0.5f, 1}, {0, -150}, {900, 110}, 84);
    Text& say = ui.text(&canvasObj, "tutorialText", "Trace the whole figure in one stroke", {0.5f, 1}, {0, -280},
                        {980, 80}, 48);
    Text& tip = ui.text(&canvasObj, "tutorialTip", "Follow the hand", {0.5f, 0}, {0, 235}, {980, 70}, 44);
    for (Text* t : {&title, &say, &tip}) m.themedTexts.push_back(t);
    canvasObj.add<LegibleTexts>();
    HideWhileShown& hide = canvasObj.add<HideWhileShown>();
    hide.panel = m.LevelComplete;
    hide.hidden = {&say.object(), &tip.object()};
    root.setActive(false);
    m.tutorialLevel = &root;
}

}  // namespace

LevelSceneParts buildLevelScene(Engine& engine, const LevelSceneContent& content, const LevelSceneOptions& options) {
    LevelSceneParts parts;
    std::vector<std::shared_ptr<FigureTemplate>>& templates = parts.templates;
    LevelBuildOptions figure;
    figure.red = redMaterial();
    figure.green = greenMaterial();
    figure.outline = options.outline;
    // Light enough to show the figure on the dark backgrounds, dark enough for the light ones.
    figure.outlineMaterial = {"outline", {0.6f, 0.62f, 0.7f, 0.7f}};
    for (const LevelData* d : content.levels)
        if (d) templates.push_back(std::make_shared<FigureTemplate>(*d, figure));

    SceneObject* pencil = nullptr;
    {
        Engine::BuildScope scope(engine);
        SceneObject& camObj = engine.create("Main Camera");
        camObj.setTag("MainCamera");
        camObj.setPosition({0, 0, -10});
        Camera& camera = camObj.add<Camera>();
        camera.worldHeight = options.worldHeight;
        camObj.add<ShakeObjectBehaviour>();
        camObj.add<ReducedMotion>();
        parts.camera = &camera;

        SceneObject& managerObj = engine.create("LevelManager");
        LevelManager& m = managerObj.add<LevelManager>();
        parts.manager = &m;
        for (auto& t : templates) m.Levels.push_back(t);
        m.lineColors = lineMaterials();

        Ui ui{engine};
        ui.click = &ui.sound("clickSound", "click");
        AudioSource& draw = ui.sound("particleSound", "draw");
        draw.loop = true;
        draw.mute = true;  // silent until a tube is drawn
        draw.playOnAwake = true;
        m.particleSound = &draw;
        m.completeSound = &ui.sound("completeSound", "complete");
        m.girlySound.push_back(&ui.sound("girlySound0", "cheers"));
        m.failSound = &ui.sound("failSound", "fail");

        // The selected background fills the screen behind everything.
        SceneObject& backObj = engine.create("BackCanvas");
        backObj.add<Canvas>().sortOrder = -1;
        Image& bg = ui.cover(&backObj, "bgImage", {1, 1, 1, 1}, false);
        bg.sprite = "bg0";
        m.bgImage = &bg;
        for (int i = 0; i < kBackgrounds; ++i) m.imgsforBG.push_back("bg" + std::to_string(i));
        m.blackImage = "black";
        m.darkdesforbg = "des_dark";
        m.whitedesforbg = "des_light";
        m.darkHowtoforbg = "howto_dark";
        m.whiteHowtoforbg = "howto_light";
        m.mentavoblack = "meter_dark";
        m.mentavowhite = "meter_light";

        SceneObject& snow = engine.create("snow");
        snow.setPosition({0, 4.5f, 0});
        particles(snow, {1, 1, 1, 0.8f}, 14, 0.08f, false);
        snow.setActive(false);
        m.snow = &snow;
        SceneObject& confetti = engine.create("completeParticle");
        confetti.setPosition({0, 2.2f, 0});
        particles(confetti, {1.0f, 0.8f, 0.3f, 1}, 140, 0.14f, true);
        confetti.setActive(false);
        m.completeParticle = &confetti;

        // The pencil, with one drawing particle per line skin trailing its tip.
        SceneObject& pen = engine.create("projectoor");
        SpriteRenderer& sprite = pen.add<SpriteRenderer>();
        sprite.sprite = "pencil";
        sprite.size = {0.6f, 0.6f};
        sprite.order = 10;
        for (int i = 0; i < kLineSkins; ++i) {
            SceneObject& p = engine.create("DrawParticles" + std::to_string(i), &pen);
            particles(p, m.lineColors[static_cast<std::size_t>(i)].color, 36, 0.09f, false);
            p.setActive(false);
            m.DrawParticles.push_back(&p);
        }
        pen.setActive(false);
        pencil = &pen;
        m.projectoor = &pen;

        SceneObject& canvasObj = engine.create("Canvas");
        canvasObj.add<Canvas>();
        buildMainMenu(ui, m, canvasObj);
        buildShopPanel(engine, canvasObj);
        buildFailure(ui, m, canvasObj);
        buildCompletion(ui, m, canvasObj);
        buildHowTo(ui, m, canvasObj);
        buildLevelSelect(ui, m, canvasObj, m.uis.size() > 1 ? m.uis[1]->object().get<Button>() : nullptr, packNames(content));
        buildSettings(ui, m, canvasObj);
        // The fades have a canvas of their own above the tutorial's texts, so everything on
        // screen fades with the level, adverts excepted.
        SceneObject& fadeCanvas = engine.create("fadeCanvas");
        fadeCanvas.add<Canvas>().sortOrder = 2;
        buildFades(ui, m, fadeCanvas);
        buildSaveNotice(ui, canvasObj);
        // Every shape of screen: safe area, touch sizes, buttons along the top edge, figure centred.
        std::initializer_list<const char*> top = {kTopButtons[0].name, kTopButtons[1].name, kTopButtons[2].name,
                                                  kTopButtons[3].name, kTopButtons[4].name, kTopButtons[5].name};
        LevelScreenLayoutBehaviour& layout = attachLevelScreenLayout(canvasObj, &camera, "mainMenu", top, "LevelNo");
        keepPanelsInSafeArea(layout, canvasObj,
                             {"LevelComplete", "LevelFail", "rewardNote", "settingsPanel", "levelSelect", "howtoPanel",
                              "levelLoading", "saveNotice"});
        arrangeCard(layout, "howtoPanel", "howtoCard", wideHowTo());
        arrangeCard(layout, "settingsPanel", "card", wideSettings());
        keepTopBandInView(layout, {"LevelComplete", "howtoPanel"});

        if (content.tutorial) {
            buildTutorialLevel(ui, m, *content.tutorial, figure, parts);
            parts.tutorialData = content.tutorial;
        }
        // After the layout, so it sees where the layout put the card in the same frame.
        WinView& win = canvasObj.add<WinView>();
        win.layout = &layout;
        win.panel = m.LevelComplete;
        win.card = m.LevelComplete ? findChild(*m.LevelComplete, "card") : nullptr;
        win.referenceWorldHeight = options.worldHeight;
        LevelManager* mp = &m;
        win.tubes = [mp]() -> std::vector<Tube*> {
            const LevelFigure* shown = nullptr;
            if (mp->tutorialLevel && mp->tutorialLevel->activeInHierarchy())
                shown = mp->tutorialLevel->getInChildren<LevelScript>(true);
            else
                shown = mp->currentlevelscript;
            return shown ? shown->toDraw : std::vector<Tube*>{};
        };
        // Wakes after the manager, whose set-up has copied the figure by then: the pencil's
        // follower comes after the figure, so it moves after the projector in the same frame.
        engine.create("sceneReady").add<OnAwake>().fn = [pencil] { pencil->add<PencilFollower>(); };
        parts.handle = m.weak<LevelManager>();
    }
    return parts;
}

LevelSceneParts buildLevelScene(Engine& engine, const LevelData& level, const LevelSceneOptions& options) {
    LevelSceneContent content;
    content.levels.push_back(&level);
    return buildLevelScene(engine, content, options);
}

}  // namespace qs
