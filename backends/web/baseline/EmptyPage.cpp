// The baseline for load and idle measurements: an empty WebGL page built with the same toolchain
// and flags as the game, its context made with the game's attributes (no WebGL extension turned
// on, as the game turns on none). It clears the canvas in its first animation frame, marks that
// frame, and then waits for events: it clears again only when the page is resized or touched.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

EM_JS(void, qs_js_mark_first_frame, (), {
    if (window["qsFirstFrame"] === undefined) window["qsFirstFrame"] = performance.now();
});

namespace {
bool first = true;
bool pending = false;

EM_BOOL onFrame(double, void*) {
    pending = false;
    glClearColor(0.09f, 0.09f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (first) {
        first = false;
        qs_js_mark_first_frame();
    }
    return EM_FALSE;
}

void askForFrame() {
    if (pending) return;
    pending = true;
    emscripten_request_animation_frame(onFrame, nullptr);
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    askForFrame();
    return EM_FALSE;
}

EM_BOOL onTouch(int, const EmscriptenTouchEvent*, void*) {
    askForFrame();
    return EM_TRUE;
}
}  // namespace

int main() {
    // The canvas at device pixels, as the game sizes it.
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    double dpr = emscripten_get_device_pixel_ratio();
    emscripten_set_canvas_element_size("#canvas", static_cast<int>(w * dpr + 0.5), static_cast<int>(h * dpr + 0.5));
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_TRUE;
    attrs.majorVersion = 1;
    attrs.enableExtensionsByDefault = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0) return 1;
    emscripten_webgl_make_context_current(ctx);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_touchstart_callback("#canvas", nullptr, EM_FALSE, onTouch);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_FALSE, onTouch);
    askForFrame();
    return 0;
}
