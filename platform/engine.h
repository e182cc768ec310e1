#pragma once
// The engine the game runs in: scene objects, behaviours and their lifecycle, delayed calls,
// timed routines, process timers, scenes, time, random numbers and the log.
//
// One frame, in order: time and input advance; pending start(); update() in creation order;
// due delayed calls (earliest first); routines whose wait is over; a requested scene load;
// drawing (done by the backend). The engine never reads a clock of its own.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/watched.h"

namespace qs {

class Engine;
class SceneObject;
class Behaviour;

// Memory recycled by size for what scene loads make and free by the thousand (objects,
// behaviours and their small lists); runtime/core/ObjectPool.
namespace pool {
void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;

template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
};
}  // namespace pool

// Liveness token shared by an object and the weak handles that point at it.
struct Lifetime {
    bool alive = true;
};

// A handle that reads empty once its target is destroyed; it never dangles.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* target, std::shared_ptr<Lifetime> life) : target_(target), life_(std::move(life)) {}
    T* get() const { return (target_ && life_ && life_->alive) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { target_ = nullptr; life_.reset(); }

private:
    T* target_ = nullptr;
    std::shared_ptr<Lifetime> life_;
};

// What a timed routine waits for before its next step.
struct Wait {
    enum Kind { Frame, Seconds, Until, Done };
    Kind kind = Done;
    double seconds = 0;
    std::function<bool()> condition;
    static Wait frame() { return {Frame, 0, {}}; }
    static Wait forSeconds(double s) { return {Seconds, s, {}}; }
    static Wait until(std::function<bool()> c) { return {Until, 0, std::move(c)}; }
    static Wait done() { return {Done, 0, {}}; }
};

// A timed routine is a step function: each call runs one part and says what to wait for before
// the next. The first part runs inside startRoutine. Keep the routine's state in the lambda.
using Routine = std::function<Wait()>;

class Behaviour {
public:
    virtual ~Behaviour() = default;
    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;

    // Behaviours come and go by the thousand with each scene: their memory is recycled by size
    // (runtime/core/ObjectPool) instead of going back to the general heap every time.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    // Per-frame work. A behaviour that does not override it is dropped from the engine's update
    // list after its first frame, so the frame visits only behaviours that update. (Overrides
    // must not call Behaviour::update() itself.)
    virtual void update() { updates_ = false; }
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDestroy() {}

    SceneObject& object() const { return *object_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return dead_; }

    // Calls fn on this behaviour once, `seconds` from now. Dropped if the behaviour is destroyed;
    // runs even while it is disabled or its object inactive.
    template <class T>
    void invoke(void (T::*fn)(), float seconds) {
        T* self = static_cast<T*>(this);
        scheduleCall(memberKey(fn), [self, fn] { (self->*fn)(); }, seconds);
    }
    template <class T>
    bool isInvoking(void (T::*fn)()) const { return hasCall(memberKey(fn)); }
    template <class T>
    void cancelInvoke(void (T::*fn)()) { cancelCalls(memberKey(fn)); }
    void cancelAllInvokes();

    // Starts a routine on this behaviour; returns its id, or 0 when the object is inactive
    // (then one log line says so and nothing runs).
    int startRoutine(Routine routine);
    void stopRoutine(int id);
    void stopAllRoutines();

    template <class T>
    Weak<T> weak() {
        return Weak<T>(static_cast<T*>(this), lifetime());
    }
    // The liveness token weak handles share, made at the first request: most behaviours are
    // never watched, and a scene of thousands would otherwise make as many tokens.
    const std::shared_ptr<Lifetime>& lifetime() const {
        if (!life_) life_ = std::make_shared<Lifetime>(Lifetime{!dead_});
        return life_;
    }

    // Opaque identity of a member function, used to cancel or test delayed calls.
    using MemberKey = std::array<unsigned char, 16>;
    template <class F>
    static MemberKey memberKey(F fn) {
        static_assert(sizeof(F) <= 16, "member pointer too large");
        MemberKey key{};
        std::memcpy(key.data(), &fn, sizeof(F));
        return key;
    }

private:
    friend class Engine;
    friend class SceneObject;
    void scheduleCall(const MemberKey& key, std::function<void()> call, float seconds);
    bool hasCall(const MemberKey& key) const;
    void cancelCalls(const MemberKey& key);

    void markDead() {
        dead_ = true;
        if (life_) life_->alive = false;
    }

    SceneObject* object_ = nullptr;
    mutable std::shared_ptr<Lifetime> life_;  // see lifetime()
    bool dead_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // last reported onEnable/onDisable state
    bool startQueued_ = false;
    bool updates_ = true;  // false once the base update() ran: nothing to do per frame
    bool listed_ = false;  // on the engine's update list
    std::uint64_t order_ = 0;  // creation order
};

// dynamic_cast<T*>(b), with the answer remembered per dynamic type: a cast that fails compares
// type names along the class chain, and the walks below an object and the pointer-over-UI test
// make thousands of them. Every behaviour has one Behaviour base, so a type's answer (null, or
// the same offset from the Behaviour part) holds for every behaviour of that type.
template <class T>
T* behaviourCast(Behaviour* b) {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<U, Behaviour>) {
        return b;
    } else {
        if (!b) return nullptr;
        constexpr std::ptrdiff_t kNoMatch = PTRDIFF_MIN;
        struct Entry {
            const std::type_info* type = nullptr;
            std::ptrdiff_t delta = 0;
        };
        // Open addressing by the type's address; a full table just casts. One thread, as the engine.
        constexpr std::size_t kSlots = 64;
        static Entry cache[kSlots];
        const std::type_info* type = &typeid(*b);
        auto slot = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58);
        for (std::size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
            Entry& e = cache[slot];
            if (e.type == type)
                return e.delta == kNoMatch ? nullptr : reinterpret_cast<U*>(reinterpret_cast<char*>(b) + e.delta);
            if (!e.type) {
                U* t = dynamic_cast<U*>(b);
                e.type = type;
                e.delta = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(b) : kNoMatch;
                return t;
            }
        }
        return dynamic_cast<U*>(b);
    }
}

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    // Recycled by size like behaviours (runtime/core/ObjectPool).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);  // the main camera is found by its tag
    bool compareTag(const std::string& t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    SceneObject* parent() const { return parent_; }
    using Children = std::vector<SceneObject*, pool::Allocator<SceneObject*>>;
    using Behaviours = std::vector<std::unique_ptr<Behaviour>, pool::Allocator<std::unique_ptr<Behaviour>>>;
    const Children& children() const { return children_; }
    SceneObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject& root();
    // Direct child or deeper descendant with this name (depth first), or null.
    SceneObject* find(const std::string& name);

    Vec3 localPosition() const { return local_; }
    void setLocalPosition(Vec3 p);
    Vec3 position() const;  // world position, cached until this object or a parent moves
    void setPosition(Vec3 world);
    // Asks (+1) or stops asking (-1) that moves of this object, or of any of its parents, be
    // counted in Engine::watchedMoves(); spatial indexes watch the objects they hold.
    void watchMoves(int delta);

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *b;
        attach(std::move(b));
        return ref;
    }
    // First behaviour of type T (or derived) on this object, or null.
    template <class T>
    T* get() const {
        for (auto& b : behaviours_)
            if (!b->destroyed())
                if (auto* t = behaviourCast<T>(b.get())) return t;
        return nullptr;
    }
    // First T on this object or its descendants, depth first; inactive ones only on request.
    template <class T>
    T* getInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return findBelow<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    // First T on this object or its ancestors.
    template <class T>
    T* getInParent() {
        for (SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    const Behaviours& behaviours() const { return behaviours_; }

    Engine& engine() const { return *engine_; }
    bool destroyed() const { return dead_; }
    bool persistent() const { return persistent_; }
    Weak<SceneObject> weak() {
        if (!life_) life_ = std::make_shared<Lifetime>(Lifetime{!dead_});
        return Weak<SceneObject>(this, life_);
    }
    std::uint64_t id() const { return id_; }

    // "Name(SceneObject)", as diagnostics print an object.
    std::string text() const { return name_ + " (SceneObject)"; }

private:
    friend class Engine;
    SceneObject(Engine& e, std::string name, std::uint64_t id) : engine_(&e), name_(std::move(name)), id_(id) {}
    void attach(std::unique_ptr<Behaviour> b);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy()) return;
        collectBelow<T>(out, includeInactive);
    }
    // The walks below an object already known to be active in the hierarchy (or walked with
    // inactive ones included): a child is then active when its own flag is on and it is alive,
    // so no walk up to the root is repeated at every level.
    bool activeUnderActiveParent() const { return active_ && !destroyed(); }
    template <class T>
    T* findBelow(bool includeInactive) {
        if (T* t = get<T>()) return t;
        for (SceneObject* c : children_)
            if (includeInactive || c->activeUnderActiveParent())
                if (T* t = c->findBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void collectBelow(std::vector<T*>& out, bool includeInactive) {
        for (auto& b : behaviours_)
            if (!b->destroyed())
                if (auto* t = behaviourCast<T>(b.get())) out.push_back(t);
        for (SceneObject* c : children_)
            if (includeInactive || c->activeUnderActiveParent()) c->collectBelow<T>(out, includeInactive);
    }

    Engine* engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::uint64_t id_;
    bool active_ = true;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    Children children_;
    Behaviours behaviours_;
    void invalidateWorld();

    Vec3 local_{};
    // A valid cache implies a valid cache on every ancestor, so invalidation stops at the first
    // object whose cache is already stale.
    mutable Vec3 world_{};
    mutable bool worldValid_ = false;
    int moveWatchers_ = 0;  // watchers on this object and its descendants
    bool dead_ = false;
    std::shared_ptr<Lifetime> life_;  // made at the first weak(), as a behaviour's
    void markDead() {
        dead_ = true;
        if (life_) life_->alive = false;
    }
};

struct Time {
    float deltaTime = 0;       // this frame's length in seconds
    double time = 0;           // seconds since the run started
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;  // a request to the backend; -1 means its own default
};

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

// Progress of an asynchronous scene load.
struct SceneLoad {
    bool isDone = false;
    float progress = 0;
};

using SceneBuilder = std::function<void(Engine&)>;

// What a device says about its screen besides the size. Insets are the device pixels at each edge
// hidden by a notch, rounded corners or system bars; pixelsPerDp converts density-independent
// pixels (a CSS pixel on the web) to device pixels; reducedMotion is the player's system-wide
// wish for less movement.
struct ScreenTraits {
    float insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
    float pixelsPerDp = 1;
    bool reducedMotion = false;
};

// Whether two screens of the same size lay out alike: the same insets and density (the
// reduced-motion wish moves nothing).
inline bool sameLayout(const ScreenTraits& a, const ScreenTraits& b) {
    return a.insetLeft == b.insetLeft && a.insetRight == b.insetRight && a.insetTop == b.insetTop &&
           a.insetBottom == b.insetBottom && a.pixelsPerDp == b.pixelsPerDp;
}

class Prefs;
class Haptics;
class Device;
class AudioSystem;

// Functions that put the game's statics back to their initial values, run at "process start".
void registerStaticReset(std::function<void()> reset);
void resetProcessStatics();
// At static-initialisation time, gives the statics their initial values and registers the reset
// that restores them: `const StaticReset r{initialValues};`
struct StaticReset {
    explicit StaticReset(std::function<void()> reset) {
        reset();
        registerStaticReset(std::move(reset));
    }
};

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
    bool inFrame() const { return inFrame_; }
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
    void registerScene(const std::string& name, int buildIndex, SceneBuilder build);
    // Replaces the current scene. Inside a frame the load happens at the frame's load phase;
    // outside a frame (start-up, tests) it happens at once.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    // Completes at the load phase of the next frame.
    std::shared_ptr<const SceneLoad> loadSceneAsync(const std::string& name);
    std::shared_ptr<const SceneLoad> loadSceneAsync(int buildIndex);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const { return activeIndex_; }
    // Called after each scene finished loading, with its name and build index.
    int onSceneLoaded(std::function<void(const std::string&, int)> fn);
    void removeSceneLoaded(int id);
    int sceneNameToIndex(const std::string& name) const;

    // --- time, random, log, input ---
    const Time& time() const { return time_; }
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
    void sweep();
    void processUiInput();

    Time time_;
    Random random_;
    Log log_;
    Input input_;
    Vec2 screen_{1080, 1920};
    ScreenTraits traits_;
    bool inFrame_ = false;
    std::uint64_t shapeKey_ = 1;
    PointerMemo pointerMemo_;
    std::uint64_t watchedMoves_ = 0;
    std::uint64_t sceneVersion_ = 1;
    bool ranCallbacks_ = false;
    std::string activeScene_;
    int activeIndex_ = -1;
    Prefs* prefs_ = nullptr;
    Haptics* haptics_ = nullptr;
    Device* device_ = nullptr;
    std::unordered_map<std::type_index, void*> services_;
    std::unordered_map<std::type_index, std::vector<void*>> tracked_;
};

}  // namespace qs
