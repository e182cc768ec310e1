#include "platform/engine.h"
#include "platform/statics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "runtime/prefs/MemoryPrefs.h"

namespace qs {

namespace {

// Calls due within this much of their time count as due: frame times are sums of floats.
constexpr double kTimeSlack = 1e-6;
// The longest step one frame may take (the backends already keep real time to a tenth of a
// second; scripted runs may use up to a second). A non-finite or huge step would push time
// past every timer for good, and a negative one would run it backwards.
constexpr float kMaxFrameStep = 1.0f;

// Stand-ins used until a backend provides the real services, so a bare Engine works in tests.
class FallbackHaptics : public Haptics {
public:
    void warningPulse() override {}
};

class FallbackDevice : public Device {
public:
    bool openUrl(const std::string&) override { return false; }
    bool openShippedPage(const std::string&) override { return false; }
    void setKeepScreenAwake(bool) override {}
    int processorCount() const override { return 1; }
    long long availableMemoryBytes() const override { return 0; }
    bool callStatic(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return false;
    }
    bool hasClass(const std::string&) const override { return false; }
};

std::vector<std::function<void()>>& staticResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

void registerStaticReset(std::function<void()> reset) { staticResets().push_back(std::move(reset)); }
void resetProcessStatics() {
    for (auto& r : staticResets()) r();
}

struct Engine::Impl {
    struct Call {
        double due;
        Behaviour* target = nullptr;  // null for process timers
        std::shared_ptr<Lifetime> life;
        Behaviour::MemberKey key{};
        std::function<void()> fn;
    };
    struct RoutineRec {
        Behaviour* owner;
        std::shared_ptr<Lifetime> life;
        Routine step;
        Wait wait;
        double resumeAt = 0;
        std::uint64_t lastFrame = 0;
        bool dead = false;
    };
    struct Scene {
        std::string name;
        SceneBuilder build;
        ScenePreparation prepare;  // empty once done, or when the scene has none
    };

    std::vector<std::unique_ptr<SceneObject>> objects;  // every live object, creation order
    std::vector<SceneObject*> roots;                    // root objects, creation order
    std::vector<Behaviour*> behaviours;                 // creation order
    // Enabled behaviours whose update() may do something, in creation order. A behaviour joins
    // when it is enabled, leaves after its first frame when it turns out not to override
    // update(), and is parked while disabled, so a frame visits only what can update and not
    // every panel's behaviours while the panel is hidden.
    std::vector<Behaviour*> updaters;
    std::vector<Behaviour*> joining;  // enabled during the update pass, creation order
    bool updating = false;
    bool parkNeeded = false;  // a listed behaviour was disabled or found not to update
    bool stepClampReported = false;
    double idlePassed = 0;  // for the next frame's wallDeltaTime
    std::vector<Behaviour*> startQueue;
    std::vector<Behaviour*> buildPending;
    int buildDepth = 0;

    std::map<std::uint64_t, Call> calls;  // keyed by request order
    std::uint64_t nextCall = 1;
    std::map<int, RoutineRec> routines;   // keyed by id, which is start order
    int nextRoutine = 1;

    std::map<int, Scene> scenes;  // by build index
    int pendingLoad = -1;
    std::shared_ptr<SceneLoad> pendingAsync;
    std::uint64_t asyncRequestFrame = 0;
    int asyncIndex = -1;
    std::vector<int> preparing;  // scenes asked to be prepared ahead of their load, in order
    std::uint64_t prepareFrame = 0;  // the frame of the latest request, which runs no slice
    std::map<int, std::function<void(const std::string&, int)>> loadedListeners;
    int nextListener = 1;

    bool sweepNeeded = false;
    std::uint64_t nextObjectId = 1;
    std::uint64_t nextOrder = 1;
    Weak<Button> pressedButton;

    MemoryPrefs fallbackPrefs;
    FallbackHaptics fallbackHaptics;
    FallbackDevice fallbackDevice;
    AudioSystem audio;
};

Engine::Engine() : impl_(std::make_unique<Impl>()) {}

Engine::~Engine() {
    // Everything gets its onDisable/onDestroy before anything is freed.
    std::vector<SceneObject*> roots = impl_->roots;
    for (SceneObject* r : roots) destroyTree(*r);
    impl_->calls.clear();
    impl_->routines.clear();
    impl_->objects.clear();
}

// ---------------------------------------------------------------- objects

SceneObject& Engine::create(const std::string& name, SceneObject* parent) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, name, impl_->nextObjectId++));
    SceneObject& ref = *obj;
    impl_->objects.push_back(std::move(obj));
    ++sceneVersion_;
    if (parent && !parent->destroyed()) {
        ref.parent_ = parent;
        if (parent->children_.empty()) parent->children_.reserve(4);
        parent->children_.push_back(&ref);
    } else {
        impl_->roots.push_back(&ref);
    }
    return ref;
}

void Engine::registerBehaviour(Behaviour& b) {
    b.order_ = impl_->nextOrder++;
    ++sceneVersion_;
    impl_->behaviours.push_back(&b);
    if (impl_->buildDepth > 0)
        impl_->buildPending.push_back(&b);
    else
        refreshBehaviour(b);
}

// One update pass: the list and the behaviours enabled meanwhile, merged in creation order.
// Behaviours created during the pass wait for the next frame.
void Engine::updateListed() {
    auto& us = impl_->updaters;
    auto& js = impl_->joining;
    const std::size_t count = us.size();
    const std::uint64_t limit = impl_->nextOrder;
    impl_->updating = true;
    std::uint64_t last = 0;
    for (std::size_t i = 0;;) {
        Behaviour* listed = i < count ? us[i] : nullptr;
        Behaviour* woken = nullptr;  // the first one enabled in this pass that comes after `last`
        if (!js.empty()) {
            auto it = std::upper_bound(js.begin(), js.end(), last,
                                       [](std::uint64_t o, Behaviour* x) { return o < x->order_; });
            if (it != js.end() && (*it)->order_ < limit) woken = *it;
        }
        Behaviour* b;
        if (woken && (!listed || woken->order_ < listed->order_)) {
            b = woken;
        } else if (listed) {
            b = listed;
            ++i;
        } else {
            break;
        }
        last = b->order_;
        if (!b->destroyed() && b->enabledState_ && b->started_) {
            b->update();
            if (!b->updates_) impl_->parkNeeded = true;
        }
    }
    impl_->updating = false;
    if (!js.empty()) {
        std::vector<Behaviour*> merged;
        merged.reserve(us.size() + js.size());
        std::merge(us.begin(), us.end(), js.begin(), js.end(), std::back_inserter(merged),
                   [](Behaviour* x, Behaviour* y) { return x->order_ < y->order_; });
        us.swap(merged);
        js.clear();
    }
    if (impl_->parkNeeded) {
        impl_->parkNeeded = false;
        std::size_t kept = 0;
        for (Behaviour* b : us) {
            if (b->destroyed() || !b->enabledState_ || !b->updates_)
                b->listed_ = false;
            else
                us[kept++] = b;
        }
        us.resize(kept);
    }
}

// Brings one behaviour's reported state in line with its object's activity and enabled flag.
void Engine::refreshBehaviour(Behaviour& b) {
    if (b.destroyed()) return;
    if (impl_->buildDepth > 0) return;  // the build's close runs it
    bool active = b.object().activeInHierarchy();
    if (active && !b.awoken_) {
        b.awoken_ = true;
        b.awake();
        if (b.destroyed() || !b.object().activeInHierarchy()) return;
    }
    bool want = active && b.enabled_;
    if (want == b.enabledState_) return;
    b.enabledState_ = want;
    ++shapeKey_;
    if (want)
        enlist(b);
    else if (b.listed_)
        impl_->parkNeeded = true;
    if (want) {
        if (!b.started_ && !b.startQueued_) {
            b.startQueued_ = true;
            impl_->startQueue.push_back(&b);
        }
        b.onEnable();
    } else {
        b.onDisable();
    }
}

// Puts an enabled behaviour back on the update list at its creation-order place. During the
// update pass it waits in `joining`, so the pass's indices stay put; the pass still visits it
// this frame when it comes later in creation order than the behaviour that enabled it.
void Engine::enlist(Behaviour& b) {
    if (b.listed_ || !b.updates_) return;
    b.listed_ = true;
    auto& list = impl_->updating ? impl_->joining : impl_->updaters;
    auto earlier = [](Behaviour* x, std::uint64_t o) { return x->order_ < o; };
    list.insert(std::lower_bound(list.begin(), list.end(), b.order_, earlier), &b);
}

void Engine::refreshActivation(SceneObject& obj) {
    // Copies guard against callbacks that add or destroy behaviours and children: on the stack
    // for the few most objects have.
    const std::size_t nb = obj.behaviours_.size();
    if (nb <= 8) {
        Behaviour* own[8];
        for (std::size_t i = 0; i < nb; ++i) own[i] = obj.behaviours_[i].get();
        for (std::size_t i = 0; i < nb; ++i) refreshBehaviour(*own[i]);
    } else {
        std::vector<Behaviour*> own;
        for (auto& b : obj.behaviours_) own.push_back(b.get());
        for (Behaviour* b : own) refreshBehaviour(*b);
    }
    const std::size_t nc = obj.children_.size();
    if (nc <= 8) {
        SceneObject* kids[8];
        std::copy(obj.children_.begin(), obj.children_.end(), kids);
        for (std::size_t i = 0; i < nc; ++i)
            if (!kids[i]->destroyed()) refreshActivation(*kids[i]);
    } else {
        std::vector<SceneObject*> kids(obj.children_.begin(), obj.children_.end());
        for (SceneObject* c : kids)
            if (!c->destroyed()) refreshActivation(*c);
    }
}

void Engine::stopRoutinesOf(SceneObject& obj) {
    for (auto& [id, r] : impl_->routines)
        if (!r.dead && r.owner && &r.owner->object() == &obj) r.dead = true;
    for (SceneObject* c : obj.children_) stopRoutinesOf(*c);
}

void Engine::beginBuild() { ++impl_->buildDepth; }

void Engine::endBuild() {
    if (impl_->buildDepth == 0 || --impl_->buildDepth > 0) return;
    std::vector<Behaviour*> pending;
    pending.swap(impl_->buildPending);
    for (Behaviour* b : pending) refreshBehaviour(*b);
    // Hand the storage back, so the next scene's build does not grow the list from nothing.
    pending.clear();
    if (impl_->buildPending.empty()) impl_->buildPending.swap(pending);
}

void Engine::destroyTree(SceneObject& obj) {
    if (obj.destroyed()) return;
    // Children first, in reverse, as they were entered last. Callbacks may change the list, so
    // a copy is walked: on the stack for the few children most objects have.
    const std::size_t n = obj.children_.size();
    if (n <= 8) {
        SceneObject* kids[8];
        std::copy(obj.children_.begin(), obj.children_.end(), kids);
        for (std::size_t i = n; i-- > 0;) destroyTree(*kids[i]);
    } else {
        std::vector<SceneObject*> kids(obj.children_.begin(), obj.children_.end());
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) destroyTree(**it);
    }
    for (auto& b : obj.behaviours_) {
        if (b->destroyed()) continue;
        if (b->enabledState_) {
            b->enabledState_ = false;
            b->onDisable();
        }
        if (b->awoken_) b->onDestroy();
        b->markDead();
    }
    obj.markDead();
    ++shapeKey_;
    ++sceneVersion_;
    stopRoutinesOf(obj);
    impl_->sweepNeeded = true;
}

void Engine::destroy(SceneObject& obj) {
    if (obj.destroyed()) return;
    destroyTree(obj);
    if (SceneObject* p = obj.parent_) {
        auto& c = p->children_;
        c.erase(std::remove(c.begin(), c.end(), &obj), c.end());
        obj.parent_ = nullptr;
    }
}

void Engine::destroy(Behaviour& b) {
    if (b.destroyed()) return;
    if (b.enabledState_) {
        b.enabledState_ = false;
        b.onDisable();
    }
    if (b.awoken_) b.onDestroy();
    b.markDead();
    ++shapeKey_;
    ++sceneVersion_;
    for (auto& [id, r] : impl_->routines)
        if (r.owner == &b) r.dead = true;
    impl_->sweepNeeded = true;
}

// Frees what was destroyed. Runs only at the end of a frame, when no behaviour's code is on the
// stack, so an object destroyed (or a scene replaced) from inside a callback stays valid until then.
void Engine::sweep() {
    if (!impl_->sweepNeeded) return;
    impl_->sweepNeeded = false;
    auto deadB = [](Behaviour* b) { return b->destroyed(); };
    auto& bs = impl_->behaviours;
    bs.erase(std::remove_if(bs.begin(), bs.end(), deadB), bs.end());
    auto& us = impl_->updaters;
    us.erase(std::remove_if(us.begin(), us.end(), deadB), us.end());
    auto& sq = impl_->startQueue;
    sq.erase(std::remove_if(sq.begin(), sq.end(), deadB), sq.end());
    auto& bp = impl_->buildPending;
    bp.erase(std::remove_if(bp.begin(), bp.end(), deadB), bp.end());
    for (auto it = impl_->calls.begin(); it != impl_->calls.end();)
        it = (it->second.life && !it->second.life->alive) ? impl_->calls.erase(it) : std::next(it);
    for (auto it = impl_->routines.begin(); it != impl_->routines.end();)
        it = it->second.dead ? impl_->routines.erase(it) : std::next(it);
    auto& roots = impl_->roots;
    roots.erase(std::remove_if(roots.begin(), roots.end(), [](SceneObject* o) { return o->destroyed(); }),
                roots.end());
    for (auto& o : impl_->objects) {
        if (o->destroyed()) continue;
        auto& c = o->children_;
        c.erase(std::remove_if(c.begin(), c.end(), [](SceneObject* k) { return k->destroyed(); }), c.end());
        auto& own = o->behaviours_;
        own.erase(std::remove_if(own.begin(), own.end(), [](auto& b) { return b->destroyed(); }), own.end());
    }
    // Destroyed objects are freed last, after no list points at them any more.
    // Live objects keep their order; one pass, no scratch buffer.
    std::vector<std::unique_ptr<SceneObject>> dead;
    auto& objs = impl_->objects;
    std::size_t live = 0, deadCount = 0;
    for (auto& o : objs) deadCount += o->destroyed() ? 1 : 0;
    dead.reserve(deadCount);
    for (auto& o : objs) {
        if (o->destroyed())
            dead.push_back(std::move(o));
        else
            objs[live++] = std::move(o);
    }
    objs.resize(live);
    for (auto& o : dead) o->children_.clear();
}

void Engine::makePersistent(SceneObject& obj) {
    SceneObject& r = obj.root();
    if (&r != &obj) log("makePersistent: " + obj.name() + " is not a root; its root " + r.name() + " is kept");
    if (!r.persistent_) ++sceneVersion_;
    r.persistent_ = true;
}

std::vector<SceneObject*> Engine::roots() const {
    std::vector<SceneObject*> out;
    for (SceneObject* r : impl_->roots)
        if (!r->destroyed() && !r->persistent_) out.push_back(r);
    for (SceneObject* r : impl_->roots)
        if (!r->destroyed() && r->persistent_) out.push_back(r);
    return out;
}

namespace {
SceneObject* findIn(SceneObject& o, const std::string& name, bool includeInactive) {
    if (o.destroyed() || (!includeInactive && !o.activeSelf())) return nullptr;
    if (o.name() == name) return &o;
    for (SceneObject* c : o.children())
        if (SceneObject* f = findIn(*c, name, includeInactive)) return f;
    return nullptr;
}
}  // namespace

SceneObject* Engine::find(const std::string& name, bool includeInactive) {
    for (SceneObject* r : roots())
        if (SceneObject* f = findIn(*r, name, includeInactive)) return f;
    return nullptr;
}

std::vector<Behaviour*> Engine::liveBehaviours() const {
    std::vector<Behaviour*> out;
    for (Behaviour* b : impl_->behaviours)
        if (!b->destroyed()) out.push_back(b);
    return out;
}

// ---------------------------------------------------------------- scheduling

void Behaviour::scheduleCall(const MemberKey& key, std::function<void()> call, float seconds) {
    Engine& e = engine();
    auto& impl = *e.impl_;
    impl.calls[impl.nextCall++] = {e.time().time + static_cast<double>(seconds), this, lifetime(), key, std::move(call)};
}

bool Behaviour::hasCall(const MemberKey& key) const {
    for (auto& [id, c] : engine().impl_->calls)
        if (c.target == this && c.key == key) return true;
    return false;
}

void Behaviour::cancelCalls(const MemberKey& key) {
    auto& calls = engine().impl_->calls;
    for (auto it = calls.begin(); it != calls.end();)
        it = (it->second.target == this && it->second.key == key) ? calls.erase(it) : std::next(it);
}

void Behaviour::cancelAllInvokes() {
    auto& calls = engine().impl_->calls;
    for (auto it = calls.begin(); it != calls.end();)
        it = it->second.target == this ? calls.erase(it) : std::next(it);
}

int Engine::processTimer(double seconds, std::function<void()> fn) {
    std::uint64_t id = impl_->nextCall++;
    impl_->calls[id] = {time_.time + seconds, nullptr, nullptr, {}, std::move(fn)};
    return static_cast<int>(id);
}

void Engine::cancelProcessTimer(int id) {
    auto it = impl_->calls.find(static_cast<std::uint64_t>(id));
    if (it != impl_->calls.end() && it->second.target == nullptr) impl_->calls.erase(it);
}

int Behaviour::startRoutine(Routine routine) {
    Engine& e = engine();
    if (destroyed() || !object().activeInHierarchy()) {
        e.log("routine not started: " + object().name() + " is inactive");
        return 0;
    }
    auto& impl = *e.impl_;
    int id = impl.nextRoutine++;
    Wait w = routine();
    if (w.kind == Wait::Done || destroyed() || !object().activeInHierarchy()) return id;
    Engine::Impl::RoutineRec rec{this, lifetime(), std::move(routine), std::move(w)};
    rec.resumeAt = e.time().time + rec.wait.seconds;
    rec.lastFrame = e.time().frameCount;
    impl.routines.emplace(id, std::move(rec));
    return id;
}

void Behaviour::stopRoutine(int id) {
    auto& rs = engine().impl_->routines;
    auto it = rs.find(id);
    if (it != rs.end() && it->second.owner == this) it->second.dead = true;
}

void Behaviour::stopAllRoutines() {
    for (auto& [id, r] : engine().impl_->routines)
        if (r.owner == this) r.dead = true;
}

// ---------------------------------------------------------------- the frame

void Engine::frame(float deltaTime, const InputFrame& input) {
    inFrame_ = true;
    ++shapeKey_;
    ranCallbacks_ = false;
    // 1. time and input
    if (!(deltaTime >= 0 && deltaTime <= kMaxFrameStep)) {
        const float kept = deltaTime > kMaxFrameStep ? kMaxFrameStep : 0.0f;
        if (!impl_->stepClampReported) {
            impl_->stepClampReported = true;
            log("frame: step of " + std::to_string(deltaTime) + " s taken as " + std::to_string(kept) +
                " s (further ones are not reported)");
        }
        deltaTime = kept;
    }
    time_.deltaTime = deltaTime;
    time_.wallDeltaTime = deltaTime + impl_->idlePassed;
    impl_->idlePassed = 0;
    time_.time += deltaTime;
    ++time_.frameCount;
    input_.set(input);
    processUiInput();

    // 2. pending starts
    std::vector<Behaviour*> starts;
    starts.swap(impl_->startQueue);
    for (Behaviour* b : starts) {
        if (b->destroyed()) continue;
        b->startQueued_ = false;
        if (b->enabledState_ && !b->started_) {
            b->started_ = true;
            ranCallbacks_ = true;
            b->start();
        }
    }
    starts.clear();
    if (impl_->startQueue.empty()) impl_->startQueue.swap(starts);

    // 3. updates, in creation order; what is created now waits for the next frame
    updateListed();

    // 4. delayed calls that are due, earliest first; calls requested now wait for the next frame
    std::vector<std::pair<double, std::uint64_t>> due;
    for (auto& [id, c] : impl_->calls)
        if (c.due <= time_.time + kTimeSlack) due.push_back({c.due, id});
    std::sort(due.begin(), due.end());
    for (auto& [when, id] : due) {
        auto it = impl_->calls.find(id);
        if (it == impl_->calls.end()) continue;  // cancelled meanwhile
        Impl::Call call = std::move(it->second);
        impl_->calls.erase(it);
        if (call.life && !call.life->alive) continue;
        ranCallbacks_ = true;
        call.fn();
    }

    // 5. routines whose wait is over (never twice in one frame)
    std::vector<int> ids;
    for (auto& [id, r] : impl_->routines) ids.push_back(id);
    for (int id : ids) {
        auto it = impl_->routines.find(id);
        if (it == impl_->routines.end()) continue;
        auto& r = it->second;
        if (r.dead || !r.life->alive || !r.owner->object().activeInHierarchy()) {
            r.dead = true;
            continue;
        }
        if (r.lastFrame >= time_.frameCount) continue;
        bool ready = false;
        switch (r.wait.kind) {
            case Wait::Frame: ready = true; break;
            case Wait::Seconds: ready = r.resumeAt <= time_.time + kTimeSlack; break;
            case Wait::Until: ready = r.wait.condition && r.wait.condition(); break;
            case Wait::Done: ready = false; r.dead = true; break;
        }
        if (!ready) continue;
        // The step may start or stop routines, so work on a moved-out copy of the step function.
        Routine step = std::move(r.step);
        ranCallbacks_ = true;
        Wait w = step();
        auto again = impl_->routines.find(id);
        if (again == impl_->routines.end()) continue;
        auto& rr = again->second;
        rr.step = std::move(step);
        rr.lastFrame = time_.frameCount;
        if (w.kind == Wait::Done) rr.dead = true;
        rr.resumeAt = time_.time + w.seconds;
        rr.wait = std::move(w);
    }
    for (auto it = impl_->routines.begin(); it != impl_->routines.end();)
        it = it->second.dead ? impl_->routines.erase(it) : std::next(it);

    // 6. scene load: a synchronous request wins over an asynchronous one
    int load = impl_->pendingLoad;
    std::shared_ptr<SceneLoad> async;
    if (impl_->pendingAsync && time_.frameCount > impl_->asyncRequestFrame) {
        async = std::move(impl_->pendingAsync);
        if (load < 0) load = impl_->asyncIndex;
    }
    impl_->pendingLoad = -1;
    inFrame_ = false;
    sweep();
    if (load >= 0 || async) ranCallbacks_ = true;
    if (load >= 0) doLoad(load);
    if (async) {
        async->progress = 1;
        async->isDone = true;
    }
    prepareSlice();
}

// One slice of the first scene still being prepared. It only reads and parses what the scene's
// build will need, so it changes nothing the frame shows and counts as no callback.
void Engine::prepareSlice() {
    auto& queue = impl_->preparing;
    // Not in the frame that asked: that may be the first frame, which should show at once.
    if (time_.frameCount <= impl_->prepareFrame) return;
    while (!queue.empty()) {
        auto it = impl_->scenes.find(queue.front());
        if (it == impl_->scenes.end() || !it->second.prepare) {
            queue.erase(queue.begin());
            continue;
        }
        if (it->second.prepare(*this)) {
            it->second.prepare = nullptr;
            queue.erase(queue.begin());
        }
        return;
    }
}

double Engine::secondsUntilDue() const {
    if (!impl_->startQueue.empty() || impl_->pendingLoad >= 0 || impl_->pendingAsync || !impl_->preparing.empty())
        return 0;
    double due = INFINITY;
    for (auto& [id, c] : impl_->calls)
        if (!c.life || c.life->alive) due = std::min(due, c.due);
    for (auto& [id, r] : impl_->routines) {
        if (r.dead || !r.life->alive) continue;
        if (r.wait.kind == Wait::Frame || r.wait.kind == Wait::Until) return 0;
        if (r.wait.kind == Wait::Seconds) due = std::min(due, r.resumeAt);
    }
    return std::isinf(due) ? due : std::max(0.0, due - time_.time);
}

void Engine::passIdleTime(double seconds) {
    if (std::isfinite(seconds) && seconds > 0) impl_->idlePassed += seconds;
}

void Engine::applicationPause(bool paused) {
    for (Behaviour* b : liveBehaviours())
        if (!b->destroyed() && b->enabledState_) b->onApplicationPause(paused);
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(const std::string& name, int buildIndex, SceneBuilder build, ScenePreparation prepare) {
    impl_->scenes[buildIndex] = {name, std::move(build), std::move(prepare)};
}

bool Engine::scenePrepared(int buildIndex) const {
    auto it = impl_->scenes.find(buildIndex);
    return it == impl_->scenes.end() || !it->second.prepare;
}

void Engine::prepareScene(int buildIndex) {
    auto it = impl_->scenes.find(buildIndex);
    if (it == impl_->scenes.end()) {
        log("prepareScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    auto& queue = impl_->preparing;
    if (it->second.prepare && std::find(queue.begin(), queue.end(), buildIndex) == queue.end()) {
        queue.push_back(buildIndex);
        impl_->prepareFrame = time_.frameCount;
    }
}

int Engine::sceneNameToIndex(const std::string& name) const {
    for (auto& [index, s] : impl_->scenes)
        if (s.name == name) return index;
    return -1;
}

void Engine::loadScene(const std::string& name) {
    int index = sceneNameToIndex(name);
    if (index < 0) {
        log("loadScene: no scene named " + name);
        return;
    }
    loadScene(index);
}

void Engine::loadScene(int buildIndex) {
    if (!impl_->scenes.count(buildIndex)) {
        log("loadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    if (inFrame_)
        impl_->pendingLoad = buildIndex;
    else
        doLoad(buildIndex);
}

std::shared_ptr<const SceneLoad> Engine::loadSceneAsync(const std::string& name) {
    return loadSceneAsync(sceneNameToIndex(name));
}

std::shared_ptr<const SceneLoad> Engine::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<SceneLoad>();
    if (!impl_->scenes.count(buildIndex)) {
        log("loadSceneAsync: no scene with build index " + std::to_string(buildIndex));
        return op;
    }
    if (impl_->pendingAsync) impl_->pendingAsync->isDone = true;  // superseded
    op->progress = 0.9f;
    impl_->pendingAsync = op;
    impl_->asyncIndex = buildIndex;
    impl_->asyncRequestFrame = time_.frameCount;
    return op;
}

void Engine::doLoad(int index) {
    auto& scene = impl_->scenes.at(index);
    // Whatever of the preparation is left runs now: a scene is never built half prepared.
    if (scene.prepare) {
        while (!scene.prepare(*this)) {
        }
        scene.prepare = nullptr;
        auto& queue = impl_->preparing;
        queue.erase(std::remove(queue.begin(), queue.end(), index), queue.end());
    }
    for (SceneObject* r : roots())
        if (!r->persistent_) destroyTree(*r);
    activeScene_ = scene.name;
    {
        BuildScope build(*this);
        scene.build(*this);
    }
    auto listeners = impl_->loadedListeners;
    for (auto& [id, fn] : listeners) fn(scene.name, index);
}

int Engine::onSceneLoaded(std::function<void(const std::string&, int)> fn) {
    int id = impl_->nextListener++;
    impl_->loadedListeners[id] = std::move(fn);
    return id;
}

void Engine::removeSceneLoaded(int id) { impl_->loadedListeners.erase(id); }

// ---------------------------------------------------------------- services

Prefs& Engine::prefs() { return prefs_ ? *prefs_ : impl_->fallbackPrefs; }
Haptics& Engine::haptics() { return haptics_ ? *haptics_ : impl_->fallbackHaptics; }
Device& Engine::device() { return device_ ? *device_ : impl_->fallbackDevice; }
AudioSystem& Engine::audio() { return impl_->audio; }

// ---------------------------------------------------------------- UI input

// A button is clicked by a press and a release over it, the release on the same button.
void Engine::processUiInput() {
    if (!input_.pointerPressed() && !input_.pointerReleased()) return;
    auto buttonAt = [this](Vec2 p) -> Button* {
        Graphic* g = uiHit(*this, p);
        return g ? g->object().getInParent<Button>() : nullptr;
    };
    if (input_.pointerPressed()) {
        Button* b = buttonAt(input_.pointerPosition());
        impl_->pressedButton = b ? b->weak<Button>() : Weak<Button>();
    }
    if (input_.pointerReleased()) {
        Button* pressed = impl_->pressedButton.get();
        impl_->pressedButton.reset();
        if (pressed && buttonAt(input_.pointerPosition()) == pressed && pressed->interactable &&
            pressed->isActiveAndEnabled()) {
            ranCallbacks_ = true;
            pressed->click();
        }
    }
}

}  // namespace qs
