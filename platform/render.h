#pragma once
// What the renderer draws: the camera, materials, mesh renderers, sprites, particles, lines and
// animation flags. These are plain data; the backend's renderer reads them each frame.
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"

namespace qs {

// Orthographic camera looking along +z at the plane z = 0.
class Camera : public Behaviour {
public:
    float worldHeight = 10;  // world units from the bottom to the top of the screen
    Color background{0.1f, 0.1f, 0.12f, 1};

    // The point on the plane z = 0 under a screen pixel (origin lower left).
    Vec3 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec3 world) const;
    // The ray from the camera through a screen pixel, along +z.
    Ray screenRay(Vec2 screen) const;
    float worldWidth() const;

    // The active camera tagged "MainCamera", or null.
    static Camera* main(Engine& engine);

    void awake() override;
    void onDestroy() override;
};

// A named render material: a colour with a little shine. Compared by name.
struct Material {
    std::string name;
    Color color;
    float shine = 0.4f;
    bool operator==(const Material& o) const { return name == o.name; }
};

class MeshRenderer : public Behaviour {
public:
    Material material;
    void setMaterial(const Material& m) { material = m; }
};

// A picture in the world, such as the background, drawn behind the figure.
class SpriteRenderer : public Behaviour {
public:
    std::string sprite;
    Color color{1, 1, 1, 1};
    Vec2 size{10, 10};  // world units
    int order = 0;      // lower draws first
};

// A particle effect; it emits while its object is active.
class ParticleEffect : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    float rate = 30;  // particles per second
    float size = 0.15f;
    bool burst = false;  // one burst when activated instead of a stream
};

class LineRenderer : public Behaviour {
public:
    std::vector<Vec3> points;
    float width = 0.1f;
    Material material;
    void setPositionCount(std::size_t n) { points.resize(n); }
    void setPosition(std::size_t i, Vec3 p) {
        if (i < points.size()) points[i] = p;
    }
};

// Stands for an animation controller: the game only switches it on and off.
class Animator : public Behaviour {
public:
    std::string animation;  // "pulse", "bounce", ...
};

}  // namespace qs
