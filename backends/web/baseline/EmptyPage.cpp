// The baseline for load measurements: an empty WebGL page built with the same toolchain and
// flags as the game. It clears the canvas every animation frame and marks its first frame.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

EM_JS(void, qs_js_mark_first_frame, (), {
    if (window.qsFirstFrame === undefined) window.qsFirstFrame = performance.now();
});

namespace {
bool first = true;

EM_BOOL onFrame(double, void*) {
    glClearColor(0.09f, 0.09f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (first) {
        first = false;
        qs_js_mark_first_frame();
    }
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
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx = emscripten_webgl_create_context("#canvas", &attrs);
    if (ctx <= 0) return 1;
    emscripten_webgl_make_context_current(ctx);
    emscripten_request_animation_frame_loop(onFrame, nullptr);
    return 0;
}
