/*
 * Builds a scene in code that puts tubes, a line, particles, sprites, interface elements and sound
 * on screen together. startDemoScene registers the builder and loads it; the builder creates the
 * objects and then hands pointers to them to one driver behaviour. From then on the driver's
 * update animates them from the engine's time, and the button's listener steps the background. The
 * driver only borrows what it points to.
 */
#include "backends/gl/DemoScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {

namespace {

struct DemoState {
    int background = 0;
};

// Drives the demo: clip ranges follow a triangle wave, the pencil and sparks sit at the tip of
// the first tube, the slider shows its progress.
class DemoDriver : public Behaviour {
public:
    std::vector<Tube*> tubes;
    SceneObject* pencil = nullptr;
    SceneObject* sparks = nullptr;
    Slider* slider = nullptr;
    Image* meter = nullptr;
    Image* background = nullptr;
    Text* caption = nullptr;
    AudioSource* drawSound = nullptr;
    int bg = 0;

    // Uses fields that buildDemo fills in after adding the driver; while background and caption
    // are null, showBackground changes nothing.
    void start() override { showBackground(); }

    void update() override {
        double t = engine().time().time;
        for (std::size_t i = 0; i < tubes.size(); ++i) {
            // The wave takes 8 seconds for a full round trip, and each tube runs 0.23 ahead of the
            // one before. At t = 5 tube 1 has phase 1.25 + 0.23 = 1.48, so p is 0.52.
            double phase = std::fmod(t * 0.25 + static_cast<double>(i) * 0.23, 2.0);
            double p = phase < 1 ? phase : 2 - phase;
            // Even tubes grow from their start and odd ones from their end, so both ends of the
            // clip range get exercised: with p = 0.52 an odd tube shows 0.48 to 1.
            if (i % 2 == 0) tubes[i]->setClipRange(0, p);
            else tubes[i]->setClipRange(1 - p, 1);
        }
        if (!tubes.empty()) {
            // Tube 0 is an even one, so its clipTo is the moving end and the pencil follows it
            // both ways.
            Vec3 tip = tubes[0]->worldPosition(tubes[0]->clipTo());
            if (pencil) pencil->setPosition(tip);
            if (sparks) sparks->setPosition(tip);
            if (slider) slider->setValue(static_cast<float>(tubes[0]->clipTo()));
        }
        // Fills in 5 seconds and then drops back to empty, unlike the tubes, which run back.
        if (meter) meter->fillAmount = static_cast<float>(std::fmod(t * 0.2, 1.0));
        // The loop plays all the time and is only muted, so pressing does not restart the clip.
        if (drawSound) drawSound->mute = !engine().input().pointerHeld();
    }

    void nextBackground() {
        // Backgrounds are numbered 0 to 8, so 8 is followed by 0. The same 9 appears in buildDemo
        // and both must change together.
        bg = (bg + 1) % 9;
        showBackground();
    }

private:
    void showBackground() {
        if (background) background->sprite = "bg" + std::to_string(bg);
        if (caption) caption->text = "Background " + std::to_string(bg);
    }
};

// Returns the tube by reference so that the caller can keep its address and go on changing it, as
// buildDemo does to close the loop.
Tube& addTube(Engine& e, SceneObject* parent, const std::string& name, std::vector<Vec3> pts, SplineKind kind,
              Color color) {
    SceneObject& o = e.create(name, parent);
    Tube& t = o.add<Tube>();
    t.spline = Spline(std::move(pts), kind);
    t.radius = 0.16f;
    t.sides = 16;
    MeshRenderer& mr = o.add<MeshRenderer>();
    mr.material = Material{name + "_mat", color, 0.5f};
    return t;
}

Image& addImage(Engine& e, SceneObject* parent, const std::string& name, const std::string& sprite, Vec2 anchor,
                Vec2 pos, Vec2 size, Color color = {1, 1, 1, 1}) {
    SceneObject& o = e.create(name, parent);
    Image& img = o.add<Image>();
    img.place(anchor, pos, size);
    img.sprite = sprite;
    img.color = color;
    return img;
}

Text& addText(Engine& e, SceneObject* parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
              Vec2 size, float fontSize, Color color) {
    SceneObject& o = e.create(name, parent);
    Text& t = o.add<Text>();
    t.place(anchor, pos, size);
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

void buildDemo(Engine& e, int firstBackground) {
    SceneObject& cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.add<Camera>();

    SceneObject& backCanvas = e.create("BackCanvas");
    Canvas& bc = backCanvas.add<Canvas>();
    bc.sortOrder = -1;
    Image& bgImage = addImage(e, &backCanvas, "bgImage", "bg0", {0.5f, 0.5f}, {0, 0}, {0, 0});
    bgImage.stretch();
    bgImage.raycastTarget = false;

    SceneObject& figure = e.create("Figure");
    std::vector<Tube*> tubes;
    tubes.push_back(&addTube(e, &figure, "arc", {{-2, -1.5f, 0}, {-1, 1.5f, 0}, {1, 1.5f, 0}, {2, -1.5f, 0}},
                             SplineKind::CatmullRom, {0.96f, 0.78f, 0.25f, 1}));
    tubes.push_back(&addTube(e, &figure, "base", {{-2, -1.5f, 0}, {2, -1.5f, 0}}, SplineKind::Linear,
                             {0.35f, 0.75f, 0.95f, 1}));
    tubes.push_back(&addTube(e, &figure, "zigzag", {{-2, -3, 0}, {-1, -2.3f, 0}, {0, -3, 0}, {1, -2.3f, 0}, {2, -3, 0}},
                             SplineKind::Linear, {0.95f, 0.4f, 0.5f, 1}));
    tubes.push_back(&addTube(e, &figure, "loop", {{0, 2.2f, 0}, {0.8f, 3, 0}, {0, 3.8f, 0}, {-0.8f, 3, 0}},
                             SplineKind::CatmullRom, {0.45f, 0.9f, 0.55f, 1}));
    // Applies to the tube added last, so it has to stay right behind the loop's push_back.
    tubes.back()->spline.setClosed(true);

    SceneObject& line = e.create("trail");
    LineRenderer& lr = line.add<LineRenderer>();
    lr.width = 0.06f;
    lr.material = Material{"trail", {1, 1, 1, 0.7f}, 0};
    // Makes 25 points for 24 steps: the last one lands on the first after a full turn and closes
    // the ellipse. At i = 6 the angle is a quarter turn, giving about (0, 0.6).
    for (int i = 0; i <= 24; ++i) {
        float a = static_cast<float>(i) / 24.0f * 6.2831853f;
        lr.points.edit()->push_back({2.2f * std::cos(a), 0.1f + 0.5f * std::sin(a), 0});
    }

    SceneObject& sparks = e.create("sparks");
    ParticleEffect& pe = sparks.add<ParticleEffect>();
    pe.color = {1, 0.9f, 0.5f, 1};
    pe.rate = 40;
    pe.size = 0.08f;

    SceneObject& pencil = e.create("pencil");
    SpriteRenderer& ps = pencil.add<SpriteRenderer>();
    ps.sprite = "pencil";
    ps.size = {1.6f, 1.6f};
    ps.order = 5;

    SceneObject& hand = e.create("hand");
    hand.setLocalPosition({1.6f, -0.4f, 0});
    SpriteRenderer& hs = hand.add<SpriteRenderer>();
    hs.sprite = "hand";
    hs.size = {1.4f, 1.4f};
    hs.order = 6;
    hand.add<Animator>().animation = "bounce";

    SceneObject& canvasObj = e.create("Canvas");
    canvasObj.add<Canvas>();
    SceneObject& top = e.create("TopBar", &canvasObj);
    UiElement& topEl = top.add<UiElement>();
    topEl.anchorMin = {0, 1};
    topEl.anchorMax = {1, 1};
    topEl.pivot = {0.5f, 1};
    topEl.sizeDelta = {0, 260};
    addText(e, &top, "title", "Level 12", {0.5f, 0.5f}, {0, 40}, {800, 110}, 84, {1, 1, 1, 1});
    SceneObject& sliderObj = e.create("slider", &top);
    Slider& slider = sliderObj.add<Slider>();
    slider.place({0.5f, 0.5f}, {0, -60}, {700, 44});
    Image& star = addImage(e, &top, "star", "star", {0.5f, 0.5f}, {400, -60}, {90, 90}, {1, 0.82f, 0.2f, 1});
    star.object().add<Animator>().animation = "pulse";

    // Left empty because the driver writes the background's number here when it starts.
    Text& caption = addText(e, &canvasObj, "caption", "", {0.5f, 0}, {0, 420}, {900, 80}, 52, {1, 1, 1, 0.9f});
    addText(e, &canvasObj, "wrap", "Draw the whole figure in one stroke. Don't lift your finger!", {0.5f, 0},
            {0, 300}, {820, 160}, 46, {1, 1, 1, 0.85f});
    Image& meter = addImage(e, &canvasObj, "meter", "meter_dark", {0.5f, 0}, {-260, 170}, {360, 90});

    Image& next = addImage(e, &canvasObj, "nextButton", "button", {0.5f, 0}, {230, 170}, {380, 130},
                           {0.3f, 0.8f, 0.45f, 1});
    Button& nb = next.object().add<Button>();
    addText(e, &next.object(), "label", "Next", {0.5f, 0.5f}, {0, 6}, {360, 110}, 60, {1, 1, 1, 1});
    Image& sound = addImage(e, &canvasObj, "soundBtn", "icon_sound", {0, 1}, {110, -330}, {110, 110});
    sound.raycastTarget = false;
    Image& vib = addImage(e, &canvasObj, "vibrateBtn", "icon_vibrate", {1, 1}, {-110, -330}, {110, 110});
    vib.raycastTarget = false;

    SceneObject& audio = e.create("drawSound");
    AudioSource& src = audio.add<AudioSource>();
    src.clip = "draw";
    src.loop = true;
    src.mute = true;
    // Started once while muted; after this only the driver's update decides whether it is heard.
    src.play();

    DemoDriver& d = e.create("demo").add<DemoDriver>();
    d.tubes = tubes;
    d.pencil = &pencil;
    d.sparks = &sparks;
    d.slider = &slider;
    d.meter = &meter;
    d.background = &bgImage;
    d.caption = &caption;
    d.drawSound = &src;
    // In C++ the remainder keeps the sign of the left side, hence the added 9: -1 becomes 8, and
    // 12 becomes 3.
    d.bg = ((firstBackground % 9) + 9) % 9;
    // A second source on the same object, so a click does not disturb the looping drawing sound.
    AudioSource& click = audio.add<AudioSource>();
    click.clip = "click";
    // d and click are references to scene objects, so the listener can use them after this
    // function has returned; it relies on both living as long as the button.
    nb.addListener([&d, &click] {
        click.play();
        d.nextBackground();
    });
}

}  // namespace

void startDemoScene(Engine& engine, int background) {
    // The number is captured by value, so the builder does not depend on this call's stack
    // whenever it runs. Any int will do, since buildDemo brings it into 0..8. Registration comes
    // first because loadScene is given only the name.
    engine.registerScene("demo", 0, [background](Engine& e) { buildDemo(e, background); });
    engine.loadScene("demo");
}

}  // namespace qs
