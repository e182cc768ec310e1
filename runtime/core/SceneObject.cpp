/*
 * Keeps a scene object's activity, tag, position and behaviours, and tells the engine when they
 * change. Setters return early when the value is unchanged, so version counters and refreshes
 * react to real changes only. World positions are cached, computed on demand from the parent chain
 * and invalidated down the tree by a move.
 */
#include "platform/engine.h"

namespace qs {

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return !destroyed();
}

void SceneObject::setActive(bool on) {
    if (active_ == on || destroyed()) return;
    // Must be read before active_ changes: routines are stopped only if the object was really
    // active until now.
    bool wasActive = activeInHierarchy();
    active_ = on;
    ++engine_->sceneVersion_;
    // Routines end with their object's activity, so a hidden object cannot animate back.
    if (wasActive && !on) engine_->stopRoutinesOf(*this);
    engine_->refreshActivation(*this);
}

void SceneObject::setTag(std::string t) {
    if (t == tag_) return;
    tag_ = std::move(t);
    ++engine_->sceneVersion_;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

SceneObject* SceneObject::find(const std::string& name) {
    // Depth first, each child before its own subtree; a destroyed child hides everything below it.
    for (SceneObject* c : children_) {
        if (c->destroyed()) continue;
        if (c->name_ == name) return c;
        if (SceneObject* f = c->find(name)) return f;
    }
    return nullptr;
}

Vec3 SceneObject::position() const {
    if (!worldValid_) {
        world_ = parent_ ? parent_->position() + local_ : local_;
        worldValid_ = true;
    }
    return world_;
}

void SceneObject::invalidateWorld() {
    // position() validates a parent before its child, so below a stale object nothing is valid and
    // the walk can stop here.
    if (!worldValid_) return;
    worldValid_ = false;
    for (SceneObject* c : children_) c->invalidateWorld();
}

void SceneObject::setLocalPosition(Vec3 p) {
    if (p == local_) return;
    local_ = p;
    invalidateWorld();
    notePictureChange();
    if (moveWatchers_ > 0) ++engine_->watchedMoves_;
    if (tubeWatchers_ > 0) noteTubeChange();
}

void SceneObject::watchMoves(int delta, MoveCount count) {
    // Ancestors are counted too, because moving one of them also moves this object;
    // setLocalPosition() then needs to check only its own counters.
    for (SceneObject* o = this; o; o = o->parent_) (count == MoveCount::Index ? o->moveWatchers_ : o->tubeWatchers_) += delta;
}

void SceneObject::setPosition(Vec3 world) { setLocalPosition(parent_ ? world - parent_->position() : world); }

void SceneObject::attach(std::unique_ptr<Behaviour> b) {
    // Taken before the move below empties b; object_ is set before registration because engine()
    // goes through it.
    Behaviour& ref = *b;
    ref.object_ = this;
    // Most objects carry a few behaviours: one allocation instead of a growth step per add.
    if (behaviours_.empty()) behaviours_.reserve(4);
    behaviours_.push_back(std::move(b));
    engine_->registerBehaviour(ref);
}

Engine& Behaviour::engine() const { return object_->engine(); }

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    ++engine().sceneVersion_;
    engine().refreshBehaviour(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabledState_ && !destroyed(); }

}  // namespace qs
