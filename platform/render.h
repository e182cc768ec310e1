#pragma once
// What the renderer draws: the camera, materials, mesh renderers, sprites, particles, lines and
// animation flags. These are plain data; the backend's renderer reads them each frame.
#include <string>
#include <vector>

#include "platform/objects.h"
#include "platform/math.h"
#include "platform/watched.h"

namespace qs {

// Orthographic camera looking along +z at the plane z = 0.
class Camera : public Behaviour {
public:
    Watched<float> worldHeight = 10.0f;  // world units from the bottom to the top of the screen
    Watched<Color> background = Color{0.1f, 0.1f, 0.12f, 1};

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
// Materials of one name may still draw differently.
inline bool sameValue(const Material& a, const Material& b) {
    return a.name == b.name && a.color == b.color && a.shine == b.shine;
}

// The look of the tube on its object.
class MeshRenderer : public Behaviour {
public:
    TubeWatched<Material> material;
    void setMaterial(const Material& m) { material = m; }
};

// A picture in the world, such as the background, drawn behind the figure.
class SpriteRenderer : public Behaviour {
public:
    Watched<std::string> sprite;
    Watched<Color> color;
    Watched<Vec2> size = Vec2{10, 10};  // world units
    Watched<int> order = 0;             // lower draws first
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
    Watched<std::vector<Vec3>> points;
    Watched<float> width = 0.1f;
    Watched<Material> material;
    void setPositionCount(std::size_t n) {
        if (n != points.size()) points.edit()->resize(n);
    }
    void setPosition(std::size_t i, Vec3 p) {
        if (i < points.size() && !(points[i] == p)) (*points.edit())[i] = p;
    }
};

// Stands for an animation controller: the game only switches it on and off.
class Animator : public Behaviour {
public:
    std::string animation;  // "pulse", "bounce", ...
};

}  // namespace qs
