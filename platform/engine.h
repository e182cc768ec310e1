#pragma once
// The engine the game runs in: scene objects, behaviours and their lifecycle, delayed calls,
// timed routines, process timers, scenes, time, random numbers and the log. The parts have
// headers of their own (objects, timers, scenes, screen, statics); this one holds the engine
// itself, and only code that calls it includes it.
//
// One frame, in order: time and input advance; pending start(); update() in creation order;
// due delayed calls (earliest first); routines whose wait is over; a requested scene load; a
// slice of a scene's preparation; drawing (done by the backend). The engine never reads a clock
// of its own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/objects.h"
#include "platform/scenes.h"
#include "platform/screen.h"
#include "platform/timers.h"
#include "platform/watched.h"

namespace qs {

// Uniform random numbers: float ranges include both ends, int ranges exclude the upper end.
class Random {
public:
    void seed(std::uint64_t s);
    float range(float minInclusive, float maxInclusive);
    int range(int minInclusive, int maxExclusive);
    float value();  // [0, 1]

private:
    std::uint64_t next();
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull;
};

// The diagnostic log: kept in memory for tests and passed to an optional sink.
class Log {
public:
    void write(const std::string& line);
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& part) const;
    void clear() { lines_.clear(); }
    void setSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

private:
    std::vector<std::string> lines_;
    std::function<void(const std::string&)> sink_;
};

class Prefs;
class Haptics;
class Device;
class AudioSystem;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- objects ---
    // Creates an object in the scene being built or the active scene, under `parent` if given.
    SceneObject& create(const std::string& name, SceneObject* parent = nullptr);
    // Disables and destroys the object and its children now; memory is freed after the frame.
    void destroy(SceneObject& obj);
    void destroy(Behaviour& b);
    // Moves a root object (with its children) out of the scene so it survives loads.
    void makePersistent(SceneObject& obj);
    // First object with this name among active roots and their descendants (scene first,
    // then persistent ones); inactive ones only on request.
    SceneObject* find(const std::string& name, bool includeInactive = false);
    std::vector<SceneObject*> roots() const;  // scene roots, then persistent roots
    template <class T>
    T* findBehaviour(bool includeInactive = false) {
        for (SceneObject* r : roots())
            if (T* t = r->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findBehaviours(bool includeInactive = false) {
        std::vector<T*> out;
        for (SceneObject* r : roots())
            for (T* t : r->getAllInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }

    // While a build is open, new behaviours wait for their awake/onEnable until it closes, so a
    // whole hierarchy exists before any of it wakes (scene builds and template copies use this).
    void beginBuild();
    void endBuild();
    struct BuildScope {
        explicit BuildScope(Engine& e) : engine(e) { engine.beginBuild(); }
        ~BuildScope() { engine.endBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
        Engine& engine;
    };

    // --- the frame ---
    void frame(float deltaTime, const InputFrame& input);
    // The app goes to (true) or returns from (false) the background.
    void applicationPause(bool paused);
    // Changes with every frame and whenever a behaviour becomes or stops being active and
    // enabled (its object activated or deactivated, itself enabled, disabled or destroyed); 0
    // between frames. An answer kept under it (the pointer-over-UI test, which several
    // behaviours ask each frame) holds while the scene keeps its shape.
    std::uint64_t shapeKey() const { return inFrame_ ? shapeKey_ : 0; }
    struct PointerMemo {
        std::uint64_t key = 0;
        Vec2 at{};
        bool over = false;
    };
    PointerMemo& pointerMemo() { return pointerMemo_; }
    // How long the backend may wait before the next frame when no input comes: 0 when the next
    // frame has work whatever happens (starts pending, a routine waiting a frame or a condition,
    // a scene load), otherwise the seconds until the earliest delayed call, process timer or
    // timed wait is due (infinity when nothing is scheduled). Updates and visible changes are
    // the backend's to judge: it compares what it would draw.
    double secondsUntilDue() const;
    // Whether the last frame ran more than its updates: a start, a delayed call or timer, a
    // routine's step, a button's click or a scene load. What those set (a flag, a request) is
    // often taken up by an update only in the next frame, so a backend that sleeps until the
    // next due time runs that frame first.
    bool ranCallbacks() const { return ranCallbacks_; }
    // Changes whenever the scene changes shape: an object or behaviour made or destroyed, an
    // object activated or deactivated, a behaviour enabled or disabled, a root kept across loads.
    // What is kept per shape (the shell's draw list, its cameras, the mixer's sources) is
    // gathered again only when it moved; values inside the shape are Watched (platform/watched.h).
    std::uint64_t sceneVersion() const { return sceneVersion_; }
    // Counts moves of watched objects (SceneObject::watchMoves).
    std::uint64_t watchedMoves() const { return watchedMoves_; }

    // --- scheduling without a behaviour ---
    // A timer that belongs to the process and survives scene loads (delayed-call phase).
    int processTimer(double seconds, std::function<void()> fn);
    void cancelProcessTimer(int id);

    // --- scenes ---
    // `prepare`, when given, is work the build needs done first, in slices (see prepareScene).
    void registerScene(const std::string& name, int buildIndex, SceneBuilder build, ScenePreparation prepare = {});
    // Starts preparing a scene ahead of its load: from the next frame on, one slice of its
    // preparation runs at the end of each frame, after the load phase, until it is done. A load
    // of the scene runs whatever is left first, so the scene is built whole either way. A scene
    // without preparation, or one already prepared, is left as it is.
    void prepareScene(int buildIndex);
    // Whether nothing of the scene's preparation is left (also for a scene without one).
    bool scenePrepared(int buildIndex) const;
    // Replaces the current scene. Inside a frame the load happens at the frame's load phase;
    // outside a frame (start-up, tests) it happens at once.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    // Completes at the load phase of the next frame.
    std::shared_ptr<const SceneLoad> loadSceneAsync(const std::string& name);
    std::shared_ptr<const SceneLoad> loadSceneAsync(int buildIndex);
    const std::string& activeSceneName() const { return activeScene_; }
    // Called after each scene finished loading, with its name and build index.
    int onSceneLoaded(std::function<void(const std::string&, int)> fn);
    void removeSceneLoaded(int id);
    int sceneNameToIndex(const std::string& name) const;

    // --- time, random, log, input ---
    const Time& time() const { return time_; }
    // Foreground time the backend let pass without stepping through it (a long idle wait cut
    // short); it joins the next frame's wallDeltaTime and never game time. Background time is
    // not passed. Anything but a positive finite number is ignored.
    void passIdleTime(double seconds);
    void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    void log(const std::string& line) { log_.write(line); }
    const Input& input() const { return input_; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) {
        if (s == screen_) return;
        screen_ = s;
        notePictureChange();
    }
    // Set by the backend before each frame. Insets that are negative or not numbers count as 0,
    // a density that is not positive as 1.
    const ScreenTraits& screenTraits() const { return traits_; }
    void setScreenTraits(ScreenTraits t) {
        for (float* v : {&t.insetLeft, &t.insetRight, &t.insetTop, &t.insetBottom})
            if (!(*v > 0)) *v = 0;
        if (!(t.pixelsPerDp > 0)) t.pixelsPerDp = 1;
        traits_ = t;
    }
    // The part of the screen clear of the insets, device pixels, origin lower left; empty (at
    // the screen's centre) when the insets leave nothing.
    Rect safeArea() const {
        const ScreenTraits& t = traits_;
        float w = screen_.x - t.insetLeft - t.insetRight, h = screen_.y - t.insetTop - t.insetBottom;
        if (w <= 0 || h <= 0) return {screen_.x / 2, screen_.y / 2, 0, 0};
        return {t.insetLeft, t.insetBottom, w, h};
    }

    // --- platform services, provided by the backend ---
    Prefs& prefs();
    void setPrefs(Prefs* p) { prefs_ = p; }
    Haptics& haptics();
    void setHaptics(Haptics* h) { haptics_ = h; }
    Device& device();
    void setDevice(Device* d) { device_ = d; }
    AudioSystem& audio();

    // Typed registry for outside-service interfaces (remote config, analytics, ad SDKs...).
    template <class T>
    void provide(T* service) { services_[std::type_index(typeid(T))] = service; }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Behaviours of a kind that registered themselves (canvases, ...), in registration order, so
    // per-frame lookups need not walk the whole scene. Each removes itself on destroy.
    template <class T>
    void track(T* b) { tracked_[std::type_index(typeid(T))].push_back(b); }
    template <class T>
    void untrack(T* b) {
        auto& v = tracked_[std::type_index(typeid(T))];
        for (auto it = v.begin(); it != v.end(); ++it)
            if (*it == b) {
                v.erase(it);
                return;
            }
    }
    template <class T>
    std::vector<T*> tracked() const {
        std::vector<T*> out;
        auto it = tracked_.find(std::type_index(typeid(T)));
        if (it != tracked_.end())
            for (void* p : it->second) out.push_back(static_cast<T*>(p));
        return out;
    }

    // Calls onApplicationPause etc. need every live behaviour; exposed for backends and tools.
    std::vector<Behaviour*> liveBehaviours() const;

private:
    friend class Behaviour;
    friend class SceneObject;
    struct Impl;
    std::unique_ptr<Impl> impl_;

    void registerBehaviour(Behaviour& b);
    void refreshActivation(SceneObject& obj);
    void refreshBehaviour(Behaviour& b);
    void enlist(Behaviour& b);
    void updateListed();
    void stopRoutinesOf(SceneObject& obj);
    void destroyTree(SceneObject& obj);
    void doLoad(int index);
    void prepareSlice();
    void sweep();
    void processUiInput();

    Time time_;
    Random random_;
    Log log_;
    Input input_;
    Vec2 screen_ = kReferenceScreen;
    ScreenTraits traits_;
    bool inFrame_ = false;
    std::uint64_t shapeKey_ = 1;
    PointerMemo pointerMemo_;
    std::uint64_t watchedMoves_ = 0;
    std::uint64_t sceneVersion_ = 1;
    bool ranCallbacks_ = false;
    std::string activeScene_;
    Prefs* prefs_ = nullptr;
    Haptics* haptics_ = nullptr;
    Device* device_ = nullptr;
    std::unordered_map<std::type_index, void*> services_;
    std::unordered_map<std::type_index, std::vector<void*>> tracked_;
};

}  // namespace qs

