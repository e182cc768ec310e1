// Draw on change, seen from outside the shell: a scene of every kind of thing the renderer
// draws sits still, then each value the renderer reads is changed alone. Every such change must
// bring one drawn frame (or the picture on screen stays stale), and a frame where nothing seen
// changed must not draw.
#include <gtest/gtest.h>

#include <functional>

#include "backends/shell/AppShell.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"

namespace qs {
namespace {

// One scene holding each kind of drawn thing, set up by member initialisers that run in
// declaration order. The engine has to come first, then each parent object before the children
// created under it, so moving a member up or down can break the set-up. The references point at
// objects created through the engine, which lives in the same struct.
struct Scene {
    Engine engine;
    int draws = 0;
    // Only the draw callback is filled in, and it just counts. The other three stay empty, so
    // nothing but the scene itself can ask for a frame.
    AppShell shell{engine, {[this](const DrawList&, const ParticleSystem&) { ++draws; }, {}, {}, {}}};

    Camera& camera = engine.create("Main Camera").add<Camera>();

    SceneObject& canvasObj = engine.create("Canvas");
    Canvas& canvas = canvasObj.add<Canvas>();
    Image& image = engine.create("image", &canvasObj).add<Image>();
    Text& text = engine.create("text", &canvasObj).add<Text>();
    Slider& slider = engine.create("slider", &canvasObj).add<Slider>();
    // Button and image sit on one object, and the button has no look set here. The case that turns
    // interactable off still expects a drawn frame.
    SceneObject& buttonObj = engine.create("button", &canvasObj);
    Button& button = buttonObj.add<Button>();
    Image& buttonImage = buttonObj.add<Image>();
    // A plain element that only places what is inside it.
    SceneObject& panelObj = engine.create("panel", &canvasObj);
    UiElement& panel = panelObj.add<UiElement>();
    Text& panelText = engine.create("caption", &panelObj).add<Text>();

    SceneObject& spriteObj = engine.create("sprite");
    SpriteRenderer& sprite = spriteObj.add<SpriteRenderer>();
    // The holder draws nothing itself. Moving or hiding it can be noticed only through the sprite
    // below it, which is what the two parent cases test.
    SceneObject& holder = engine.create("holder");
    SpriteRenderer& heldSprite = engine.create("held", &holder).add<SpriteRenderer>();

    // Shape and look are separate components on one object, so each can be disabled or edited
    // alone and has its own cases.
    SceneObject& tubeObj = engine.create("tube");
    Tube& tube = tubeObj.add<Tube>();
    MeshRenderer& tubeLook = tubeObj.add<MeshRenderer>();

    LineRenderer& line = engine.create("line").add<LineRenderer>();

    Scene() {
        camera.object().setTag("MainCamera");
        // The caption follows the panel's size as well as its position, so resizing the panel must
        // count as a change although the panel draws nothing.
        panelText.stretch();
        image.sprite = "circle";
        text.text = "Level 3";
        // The cases depend on this value: 0.75 differs from it, a lowest value of 0.2 stays below
        // it, and setting 0.25 again must not draw.
        slider.setValue(0.25f);
        panelText.text = "caption";
        sprite.sprite = "star";
        heldSprite.sprite = "star";
        // Three points are needed, because a later case moves the middle one, index 1. The line
        // below likewise needs its third point, index 2.
        tube.spline.setPoints({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
        tubeLook.setMaterial({"line", {0.2f, 0.4f, 0.9f, 1}, 0.4f});
        line.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
        line.material.edit()->color = {1, 0, 0, 1};
    }

    // Runs one frame; true when it drew.
    bool frame() { return shell.frame(1.0 / 60).drew; }
};

// Each case gets its own scene, so one change cannot hide or cause the drawing of another, and a
// failure names the single value that went unnoticed.
TEST(DrawOnChange, EachValueTheRendererReadsBringsOneDrawnFrame) {
    struct Change {
        const char* what;
        // Takes the scene as an argument because the table is built once, before any scene exists.
        std::function<void(Scene&)> apply;
    };
    // A case works only if its new value differs from the one the scene starts with: the text goes
    // from Level 3 to Level 4, the image from circle to star. When the renderer starts reading
    // another value, it needs a row here, or a stale picture would go unseen by this test.
    const Change changes[] = {
        {"screen size", [](Scene& s) { s.engine.setScreenSize({720, 1280}); }},
        {"camera position", [](Scene& s) { s.camera.object().setPosition({1, 0, -10}); }},
        {"camera height", [](Scene& s) { s.camera.worldHeight = 14; }},
        {"camera background", [](Scene& s) { s.camera.background = {0.5f, 0.1f, 0.1f, 1}; }},

        {"canvas sort order", [](Scene& s) { s.canvas.sortOrder = 5; }},
        {"canvas reference size", [](Scene& s) { s.canvas.referenceResolution = {720, 1280}; }},
        {"canvas disabled", [](Scene& s) { s.canvas.setEnabled(false); }},

        {"image colour", [](Scene& s) { s.image.color = {1, 0, 0, 1}; }},
        {"image sprite", [](Scene& s) { s.image.sprite = "star"; }},
        {"image fill", [](Scene& s) { s.image.fillAmount = 0.5f; }},
        {"image position", [](Scene& s) { s.image.anchoredPosition = {10, 0}; }},
        {"image size", [](Scene& s) { s.image.sizeDelta = {200, 50}; }},
        {"image anchors", [](Scene& s) { s.image.anchorMin = s.image.anchorMax = {0, 1}; }},
        {"image pivot", [](Scene& s) { s.image.pivot = {0, 0}; }},
        {"image disabled", [](Scene& s) { s.image.setEnabled(false); }},
        {"button not interactable", [](Scene& s) { s.button.interactable = false; }},

        {"text", [](Scene& s) { s.text.text = "Level 4"; }},
        {"text colour", [](Scene& s) { s.text.color = {0.1f, 0.1f, 0.1f, 1}; }},
        {"text size", [](Scene& s) { s.text.fontSize = 80; }},
        {"text alignment", [](Scene& s) { s.text.align = Text::Align::Left; }},
        {"text position", [](Scene& s) { s.text.anchoredPosition = {0, -40}; }},
        {"text hidden", [](Scene& s) { s.text.object().setActive(false); }},
        {"panel moved, carrying its text", [](Scene& s) { s.panel.anchoredPosition = {0, 300}; }},
        {"panel resized, carrying its text", [](Scene& s) { s.panel.sizeDelta = {400, 400}; }},

        {"slider value", [](Scene& s) { s.slider.setValue(0.75f); }},
        {"slider lowest value", [](Scene& s) { s.slider.minValue = 0.2f; }},
        {"slider highest value", [](Scene& s) { s.slider.maxValue = 2; }},
        {"slider fill colour", [](Scene& s) { s.slider.fillColor = {1, 1, 0, 1}; }},
        {"slider back colour", [](Scene& s) { s.slider.backColor = {0, 0, 0, 1}; }},
        {"slider position", [](Scene& s) { s.slider.anchoredPosition = {0, 100}; }},
        {"slider disabled", [](Scene& s) { s.slider.setEnabled(false); }},

        {"sprite picture", [](Scene& s) { s.sprite.sprite = "circle"; }},
        {"sprite colour", [](Scene& s) { s.sprite.color = {0, 1, 0, 1}; }},
        {"sprite size", [](Scene& s) { s.sprite.size = {3, 3}; }},
        {"sprite order", [](Scene& s) { s.sprite.order = -2; }},
        {"sprite moved", [](Scene& s) { s.spriteObj.setPosition({1, 2, 0}); }},
        {"sprite disabled", [](Scene& s) { s.sprite.setEnabled(false); }},
        {"sprite's parent moved", [](Scene& s) { s.holder.setPosition({0, 3, 0}); }},
        {"sprite's parent hidden", [](Scene& s) { s.holder.setActive(false); }},

        {"tube clip", [](Scene& s) { s.tube.setClipTo(0.5); }},
        {"tube radius", [](Scene& s) { s.tube.radius = 0.3f; }},
        {"tube sides", [](Scene& s) { s.tube.sides = 6; }},
        {"tube point moved", [](Scene& s) { s.tube.spline.setPoint(1, {1, 2, 0}); }},
        {"tube moved", [](Scene& s) { s.tubeObj.setPosition({0, -1, 0}); }},
        {"tube colour", [](Scene& s) { s.tubeLook.material.edit()->color = {1, 1, 1, 1}; }},
        {"tube shine", [](Scene& s) { s.tubeLook.material.edit()->shine = 0.9f; }},
        {"tube look disabled", [](Scene& s) { s.tubeLook.setEnabled(false); }},
        {"tube disabled", [](Scene& s) { s.tube.setEnabled(false); }},

        {"line width", [](Scene& s) { s.line.width = 0.3f; }},
        {"line colour", [](Scene& s) { s.line.material.edit()->color = {0, 0, 1, 1}; }},
        {"line point moved", [](Scene& s) { s.line.setPosition(2, {2, 1, 0}); }},
        {"line point added", [](Scene& s) { s.line.points.edit()->push_back({2, 2, 0}); }},

        {"object added", [](Scene& s) { s.engine.create("new", &s.canvasObj).add<Image>(); }},
        {"object destroyed", [](Scene& s) { s.engine.destroy(s.image.object()); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.frame();
        s.frame();
        // Stops the whole test, since a scene that draws all the time would pass the next check
        // whatever the change did.
        ASSERT_FALSE(s.frame()) << "the scene does not settle";
        c.apply(s);
        EXPECT_TRUE(s.frame()) << "the change was not drawn";
        // The drawn state must become the new reference for comparison, or one change would keep
        // the shell drawing for good.
        EXPECT_FALSE(s.frame()) << "drawn again with nothing changed";
    }
}

// The opposite check: writes that leave the picture as it was must not cost a drawn frame.
TEST(DrawOnChange, NothingSeenChangedDrawsNothing) {
    struct Touch {
        const char* what;
        std::function<void(Scene&)> apply;
    };
    // The first rows write an equal value again, the text from a newly built string, so a write
    // alone must not count as a change. The others alter real state that the picture does not
    // show.
    const Touch touches[] = {
        {"nothing", [](Scene&) {}},
        {"the same text again", [](Scene& s) { s.text.text = std::string("Level ") + "3"; }},
        {"the slider set to its value", [](Scene& s) { s.slider.setValue(0.25f); }},
        {"what the pointer may hit", [](Scene& s) { s.image.raycastTarget = false; }},
        {"a button's listeners", [](Scene& s) { s.button.addListener([] {}); }},
        {"a tube's completion flag", [](Scene& s) { s.tube.IsCompleted = true; }},
        {"an object's name", [](Scene& s) { s.spriteObj.setName("renamed"); }},
    };
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.what);
        Scene s;
        s.frame();
        s.frame();
        // Taken after two settling frames, so the first draws of the scene are not counted.
        const int before = s.draws;
        t.apply(s);
        // Three frames also catch a draw that comes late. The counter then confirms from the
        // callback's side what the returned flag says.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.frame());
        EXPECT_EQ(s.draws, before);
    }
}

}  // namespace
}  // namespace qs
