#pragma once
// Scene objects and the behaviours on them: their lifecycle hooks, delayed calls and routines,
// the weak handles that never dangle and the type lookups on an object and below it. What the
// engine does with them is in platform/engine.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace qs {

class Engine;
class SceneObject;
class Behaviour;
struct Wait;  // platform/timers.h

// A timed routine is a step function: each call runs one part and says what to wait for before
// the next (platform/timers.h). The first part runs inside startRoutine. Keep the routine's state
// in the lambda.
using Routine = std::function<Wait()>;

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
    // Who counts the moves of a watched object: spatial indexes, which watch the objects they
    // hold, in Engine::watchedMoves(); tubes, whose meshes the renderer keeps put together, in
    // tubeVersion() (platform/watched.h).
    enum class MoveCount { Index, Tubes };
    // Asks (+1) or stops asking (-1) that moves of this object, or of any of its parents, be
    // counted.
    void watchMoves(int delta, MoveCount count = MoveCount::Index);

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
    // Watchers on this object and its descendants, for each MoveCount.
    int moveWatchers_ = 0;
    int tubeWatchers_ = 0;
    bool dead_ = false;
    std::shared_ptr<Lifetime> life_;  // made at the first weak(), as a behaviour's
    void markDead() {
        dead_ = true;
        if (life_) life_->alive = false;
    }
};

}  // namespace qs
