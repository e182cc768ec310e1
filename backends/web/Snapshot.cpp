/*
 * Builds one JSON object from the engine's current state and the figures the page passes in.
 * snapshotJson() walks the engine once per kind of behaviour and fills one key after another,
 * turning screen positions into CSS pixels on the way. It changes nothing in the game. Keys that
 * depend on a main camera or a mesh renderer may be absent or empty, so a reader has to allow for
 * that.
 */
#include "backends/web/Snapshot.h"

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

namespace {

// Stops at an inactive object without visiting its children, so checking each object's own flag is
// enough to list just those active in the hierarchy. Parents come before their children, and
// objects sharing a name are listed once each.
void collectActive(const SceneObject& o, nlohmann::json& names) {
    if (!o.activeSelf()) return;
    names.push_back(o.name());
    for (const SceneObject* c : o.children()) collectActive(*c, names);
}

}  // namespace

std::string snapshotJson(Engine& engine, const SnapshotExtras& x) {
    using nlohmann::json;
    const Vec2 screen = engine.screenSize();
    // The ratio divides every coordinate below, so zero or a negative value falls back to 1.
    const double dpr = x.devicePixelRatio > 0 ? x.devicePixelRatio : 1;
    Camera* cam = Camera::main(engine);
    // Screen pixels count up from the bottom, CSS pixels down from the top: on a screen 1600 high
    // with a ratio of 2, the point (200, 400) becomes (100, 600).
    auto css = [&](Vec2 px) { return json::array({px.x / dpr, (screen.y - px.y) / dpr}); };

    json j;
    j["frame"] = engine.time().frameCount;
    j["time"] = engine.time().time;
    j["scene"] = engine.activeSceneName();
    j["screen"] = {screen.x, screen.y};
    j["dpr"] = dpr;
    j["paused"] = x.paused;
    j["haptics"] = x.hapticPulses;
    j["audio"] = x.audioStarted;
    j["stats"] = {{"frameInterval", x.frameInterval}, {"gameCpu", x.gameCpu}, {"drawCpu", x.drawCpu},
                  {"drawCalls", x.drawCalls}, {"framesRun", x.framesRun}, {"framesDrawn", x.framesDrawn}};

    std::vector<Tube*> tubes = x.figure.empty() ? engine.findBehaviours<Tube>() : x.figure;
    // Made an array up front, here and for the lists below, so that having no entries gives [] and
    // not null.
    json jt = json::array();
    for (Tube* t : tubes) {
        json e;
        e["name"] = t->object().name();
        e["active"] = t->object().activeInHierarchy();
        e["from"] = t->clipFrom();
        e["to"] = t->clipTo();
        e["completed"] = t->IsCompleted;
        // A tube without a renderer gets neither a material nor a color key.
        if (const MeshRenderer* mr = t->object().get<MeshRenderer>()) {
            e["material"] = mr->material->name;
            e["color"] = {mr->material->color.r, mr->material->color.g, mr->material->color.b};
        }
        json pts = json::array();
        // Takes 21 points, both ends included, at steps of 0.05 and whatever the clip range is.
        // Without a main camera the array stays empty.
        if (cam)
            for (int i = 0; i <= 20; ++i) pts.push_back(css(cam->worldToScreen(t->worldPosition(i / 20.0))));
        e["points"] = pts;
        jt.push_back(e);
    }
    j["tubes"] = jt;

    json jh = json::array();
    // Each inner pair starts with a string, which makes the JSON library build an object here and
    // not an array of arrays.
    for (auto& [tube, fromOne] : x.hint) jh.push_back({{"tube", tube}, {"comingFromOne", fromOne}});
    j["hint"] = jh;

    json sliders = json::array();
    for (Slider* s : engine.findBehaviours<Slider>()) sliders.push_back({{"name", s->object().name()}, {"value", s->value()}});
    j["sliders"] = sliders;

    // Buttons a test can press: the centre of each active, interactable one, in CSS pixels.
    json buttons = json::array();
    for (Button* b : engine.findBehaviours<Button>()) {
        Rect r = b->screenRect();
        // The interactable flag goes out with each button, so a test should read it before
        // pressing the centre.
        buttons.push_back({{"name", b->object().name()}, {"interactable", b->interactable.get()}, {"center", css(r.center())}});
    }
    j["buttons"] = buttons;

    // Everything the pointer can hit, with its rectangle in CSS pixels (origin top left), so a
    // test can check that controls stay on screen, clear of the safe-area insets and each other.
    json controls = json::array();
    for (Graphic* g : engine.findBehaviours<Graphic>()) {
        if (!g->raycastTarget || !g->object().activeInHierarchy()) continue;
        // A rectangle is placed by its lower edge, so its CSS top is the screen height less y and
        // h: with height 1600, y 100, h 300 and a ratio of 2 the top is 600.
        Rect r = g->screenRect();
        controls.push_back({{"name", g->object().name()},
                            {"rect", {r.x / dpr, (screen.y - r.y - r.h) / dpr, r.w / dpr, r.h / dpr}}});
    }
    j["controls"] = controls;
    const ScreenTraits& traits = engine.screenTraits();
    // The order is left, right, top, bottom, not the top, right, bottom, left of CSS shorthand.
    j["safeInsets"] = {traits.insetLeft / dpr, traits.insetRight / dpr, traits.insetTop / dpr, traits.insetBottom / dpr};
    j["reducedMotion"] = traits.reducedMotion;
    if (cam) j["camera"] = {cam->object().position().x, cam->object().position().y};

    // What the player reads, and which picture each named image shows where (the stars of a
    // win, a tile's marks, the shop's preview), for the active ones; rectangles as `controls`.
    json texts = json::array();
    for (Text* t : engine.findBehaviours<Text>())
        if (t->object().activeInHierarchy() && !t->text.empty())
            texts.push_back({{"name", t->object().name()}, {"text", t->text}});
    j["texts"] = texts;
    json sprites = json::array();
    for (Image* img : engine.findBehaviours<Image>())
        if (img->object().activeInHierarchy() && !img->sprite.empty()) {
            Rect r = img->screenRect();
            sprites.push_back({{"name", img->object().name()},
                               {"sprite", img->sprite},
                               {"rect", {r.x / dpr, (screen.y - r.y - r.h) / dpr, r.w / dpr, r.h / dpr}}});
        }
    j["sprites"] = sprites;

    json active = json::array();
    for (SceneObject* r : engine.roots()) collectActive(*r, active);
    j["active"] = active;

    json prefs = json::object();
    for (auto& [key, value] : engine.prefs().all()) prefs[key] = value;
    j["prefs"] = prefs;

    json log = json::array();
    const auto& lines = engine.log().lines();
    // Only the last 40 lines go out: of 100 lines it starts at index 60. The size is tested first
    // because the subtraction is unsigned and would wrap for a shorter log.
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) log.push_back(lines[i]);
    j["log"] = log;
    // Compact output with UTF-8 kept as it is. Names, texts and log lines may hold malformed
    // bytes; the replace handler writes U+FFFD for them, where the default one would throw and
    // lose the whole snapshot.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace qs
