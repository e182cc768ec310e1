#pragma once
// The one renderer of the desktop window and the web page (OpenGL ES 2 / WebGL 1). Each frame it
// reads the scene's render data (camera, tubes and their mesh renderers, sprites, particle
// effects, lines) and UI (canvases with images, texts, sliders) and draws them into the bound
// framebuffer, whose size in device pixels is the engine's screen size.
//
// Order, back to front: canvases with sortOrder < 0 (a full-screen background image), world
// sprites with order < 0, the tubes (lit, depth-tested), lines, particles, world sprites with
// order >= 0 (the pencil, the hand), then canvases with sortOrder >= 0.
#include <functional>
#include <memory>
#include <string>

#include "platform/objects.h"

namespace qs {

class ParticleSystem;
struct DrawList;

class GlRenderer {
public:
    using Logger = std::function<void(const std::string&)>;
    explicit GlRenderer(Logger log = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Both need the GL context current. begin() hands the driver the shaders to build and the
    // fixed textures, and returns at once: the driver works on them while the caller prepares its
    // first frame. init() waits for them (calling begin() first if it was not called); false, with
    // a log line, when the shaders do not build.
    void begin();
    bool init();
    // Draws a frame gathered by gatherDrawList, with the particles as they are now.
    void draw(Engine& engine, const DrawList& list, const ParticleSystem& particles);

    struct Stats {
        int drawCalls = 0;
        int tubes = 0;
        int triangles = 0;
        int quads = 0;
        int particles = 0;
        int meshUploads = 0;
    };
    // Counts of the last draw.
    const Stats& stats() const;
    // Pictures asked for but not painted yet: each draw after the first paints one, so the
    // caller keeps drawing while this is not zero.
    std::size_t picturesToPaint() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qs
