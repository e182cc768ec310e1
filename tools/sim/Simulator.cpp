#include "tools/sim/Simulator.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "platform/json_depth.h"
#include <ostream>
#include <sstream>

#include "app/Game.h"
#include "backends/headless/HeadlessBackend.h"
#include "content/LevelData.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/splines.h"
#include "platform/ui.h"
#include "runtime/device/HeadlessDevice.h"
#include "runtime/device/HeadlessHaptics.h"
#include "runtime/prefs/FilePrefs.h"

namespace qs {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Passes every write through to the real store and reports it.
class ReportingPrefs : public Prefs {
public:
    ReportingPrefs(Prefs& inner, std::function<void(const std::string&, int)> onWrite)
        : inner_(inner), onWrite_(std::move(onWrite)) {}
    int getInt(const std::string& key, int def) const override { return inner_.getInt(key, def); }
    void setInt(const std::string& key, int value) override {
        inner_.setInt(key, value);
        onWrite_(key, value);
    }
    bool hasKey(const std::string& key) const override { return inner_.hasKey(key); }
    void deleteKey(const std::string& key) override { inner_.deleteKey(key); }
    std::vector<std::pair<std::string, int>> all() const override { return inner_.all(); }

private:
    Prefs& inner_;
    std::function<void(const std::string&, int)> onWrite_;
};

// A fresh folder of its own under the system's temporary folder, or empty with the reason.
std::string makeTempDir(std::string& why) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        why = "no temporary folder (" + ec.message() + ")";
        return {};
    }
    std::string pattern = (base / "quillstroke-sim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        why = "cannot make a folder in " + base.string() + " (" + std::strerror(errno) + ")";
        return {};
    }
    return pattern;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string secondsText(float s) {
    std::ostringstream t;
    t << s;
    return t.str();
}

// The most frames one script line may run: about 46 hours of game time at 60 frames a second.
constexpr std::int64_t kMaxFrames = 10'000'000;

// The arguments of one script line, read with range checks; the first problem is kept.
class Args {
public:
    explicit Args(std::vector<std::string> w) : w_(std::move(w)) {}
    bool blank() const { return w_.empty(); }
    const std::string& command() const { return w_.front(); }
    // The arguments after the command word.
    std::size_t size() const { return w_.empty() ? 0 : w_.size() - 1; }
    const std::string& operator[](std::size_t i) const { return w_[i + 1]; }

    bool real(std::size_t i, const char* what, float& out) {
        const std::string& s = (*this)[i];
        char* end = nullptr;
        out = std::strtof(s.c_str(), &end);
        if (s.empty() || *end != 0 || !std::isfinite(out))
            return fail(std::string(what) + " must be a finite number (got " + s + ")");
        return true;
    }
    bool count(std::size_t i, const char* what, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
        const std::string& s = (*this)[i];
        char* end = nullptr;
        errno = 0;
        long long v = std::strtoll(s.c_str(), &end, 10);
        if (s.empty() || *end != 0 || errno == ERANGE || v < lo || v > hi)
            return fail(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + " (got " + s + ")");
        out = v;
        return true;
    }
    // Seconds of game time that a line may run at frame time dt.
    bool seconds(std::size_t i, const char* what, float dt, float& out) {
        if (!real(i, what, out)) return false;
        const double most = static_cast<double>(kMaxFrames) * dt;
        if (out < 0 || out > most)
            return fail(std::string(what) + " must be from 0 to " + std::to_string(static_cast<long long>(most)) +
                        " seconds (got " + (*this)[i] + ")");
        return true;
    }
    bool fail(std::string why) {
        if (problem.empty()) problem = std::move(why);
        return false;
    }
    std::string problem;

private:
    std::vector<std::string> w_;
};

}  // namespace

struct Simulator::Impl {
    SimOptions options;
    std::ostream& out;
    std::unique_ptr<FilePrefs> store;
    std::unique_ptr<ReportingPrefs> prefs;
    std::unique_ptr<HeadlessHaptics> haptics;
    std::unique_ptr<HeadlessDevice> device;
    std::unique_ptr<Game> game;
    std::unique_ptr<HeadlessBackend> backend;
    int lineNo = 0;
    bool ownsDataDir = false;
    std::string startError;  // why the run could not start; empty when it did
    // Scene loads seen so far, and how many of them a `wait-scene` has already waited for.
    std::unordered_map<std::string, std::uint64_t> loads, loadsWaitedFor;

    Impl(SimOptions o, std::ostream& os) : options(std::move(o)), out(os) {}
    ~Impl() {
        backend.reset();
        game.reset();
        prefs.reset();
        store.reset();
        // Only a folder this run made for itself goes with it.
        if (ownsDataDir) {
            std::error_code ec;
            fs::remove_all(options.dataDir, ec);
        }
    }

    Engine& engine() { return game->engine(); }

    Json head(const char* kind) {
        Json j;
        j["kind"] = kind;
        j["frame"] = game ? engine().time().frameCount : 0;
        j["time"] = game ? std::round(engine().time().time * 1e6) / 1e6 : 0.0;
        return j;
    }
    void emit(const Json& j) { out << j.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n'; }
    void error(const std::string& what, const std::string& text) {
        Json j = head("error");
        j["line"] = lineNo;
        j["message"] = what;
        if (!text.empty()) j["text"] = text;
        emit(j);
    }

    void start() {
        if (options.dataDir.empty()) {
            options.dataDir = makeTempDir(startError);
            if (options.dataDir.empty()) return;
            ownsDataDir = true;
        } else {
            std::error_code ec;
            fs::create_directories(options.dataDir, ec);
            if (ec) {
                startError = "cannot make the data folder " + options.dataDir + " (" + ec.message() + ")";
                return;
            }
        }
        store = std::make_unique<FilePrefs>((fs::path(options.dataDir) / "prefs.bin").string(),
                                            [this](const std::string& l) { logLine(l); });
        prefs = std::make_unique<ReportingPrefs>(*store, [this](const std::string& k, int v) {
            Json j = head("pref");
            j["key"] = k;
            j["value"] = v;
            emit(j);
        });
        haptics = std::make_unique<HeadlessHaptics>();
        haptics->setListener([this] { emit(head("haptic")); });
        device = std::make_unique<HeadlessDevice>([this](const std::string& l) { logLine(l); });
        device->setUrlListener([this](const std::string& url) {
            Json j = head("url");
            j["url"] = url;
            emit(j);
        });
        GameOptions go;
        go.dataDir = options.dataDir;
        go.levelsDir = options.levelsDir;
        go.remoteFile = options.remoteFile;
        go.remoteOffline = options.remoteOffline;
        go.seed = options.seed;
        go.prefs = prefs.get();
        go.device = device.get();
        go.haptics = haptics.get();
        game = std::make_unique<Game>(go);
        engine().log().setSink([this](const std::string& l) { logLine(l); });
        engine().onSceneLoaded([this](const std::string& name, int index) {
            ++loads[name];
            Json j = head("scene");
            j["name"] = name;
            j["index"] = index;
            emit(j);
        });
        game->onServiceEvent([this](const std::string& service, const std::string& name, const std::string& params) {
            Json j = head("event");
            j["service"] = service;
            j["name"] = name;
            Json parsed = jsonDepthWithin(params) ? Json::parse(params, nullptr, false) : Json(Json::value_t::discarded);
            if (parsed.is_discarded())
                j["text"] = params;
            else
                j["params"] = parsed;
            emit(j);
        });
        backend = std::make_unique<HeadlessBackend>(engine(), options.dt);
        game->start();
    }

    void logLine(const std::string& l) {
        Json j = head("log");
        j["text"] = l;
        emit(j);
    }

    Vec2 toScreen(Vec3 world) {
        Camera* cam = Camera::main(engine());
        return cam ? cam->worldToScreen(world) : Vec2{world.x, world.y};
    }

    void down(Vec3 w) {
        backend->input().pointerDown(toScreen(w));
        backend->step();
    }
    void move(Vec3 w) {
        backend->input().pointerMove(toScreen(w));
        backend->step();
    }
    void up() {
        backend->input().pointerUp(engine().input().pointerPosition());
        backend->step();
    }

    // Moves the finger along a tube from one percent to another over n frames, pressing first if
    // it is not down yet.
    void dragAlong(Tube& t, double from, double to, std::int64_t n) {
        if (!backend->input().down()) down(t.worldPosition(from));
        for (std::int64_t i = 1; i <= n; ++i)
            move(t.worldPosition(from + (to - from) * static_cast<double>(i) / static_cast<double>(n)));
    }

    // --- script commands: each returns false after a.fail(why) ---

    bool frames(Args& a) {
        std::int64_t n = 0;
        if (!a.count(0, "N", 0, kMaxFrames, n)) return false;
        backend->run(static_cast<int>(n));
        return true;
    }
    bool wait(Args& a) {
        float s = 0;
        if (!a.seconds(0, "S", options.dt, s)) return false;
        backend->runFor(s);
        return true;
    }
    // Runs frames until scene NAME has loaded since the last wait for it (or the run's start);
    // no frame at all when that has already happened.
    bool waitScene(Args& a) {
        const std::string& name = a[0];
        float limit = 30;
        if (a.size() > 1 && !a.seconds(1, "S", options.dt, limit)) return false;
        if (engine().sceneNameToIndex(name) < 0) return a.fail("no scene named " + name);
        const double end = engine().time().time + limit - 1e-9;
        while (loads[name] == loadsWaitedFor[name]) {
            if (engine().time().time >= end)
                return a.fail("scene " + name + " did not load within " + secondsText(limit) + " s");
            backend->step();
        }
        loadsWaitedFor[name] = loads[name];
        return true;
    }
    bool pref(Args& a) {
        std::int64_t v = 0;
        if (!a.count(1, "VALUE", INT32_MIN, INT32_MAX, v)) return false;
        engine().prefs().setInt(a[0], static_cast<int>(v));
        return true;
    }
    bool downCmd(Args& a) {
        float x = 0, y = 0;
        if (!a.real(0, "X", x) || !a.real(1, "Y", y)) return false;
        down({x, y, 0});
        return true;
    }
    bool moveCmd(Args& a) {
        float x = 0, y = 0;
        if (!a.real(0, "X", x) || !a.real(1, "Y", y)) return false;
        move({x, y, 0});
        return true;
    }
    bool upCmd(Args&) {
        up();
        return true;
    }
    bool drag(Args& a) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::int64_t n = 0;
        if (!a.real(0, "X1", x1) || !a.real(1, "Y1", y1) || !a.real(2, "X2", x2) || !a.real(3, "Y2", y2) ||
            !a.count(4, "N", 1, kMaxFrames, n))
            return false;
        if (!backend->input().down()) down({x1, y1, 0});
        for (std::int64_t i = 1; i <= n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            move({x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, 0});
        }
        return true;
    }
    bool dragTube(Args& a) {
        std::int64_t index = 0, n = 0;
        float from = 0, to = 0;
        if (!a.count(0, "I", 0, INT32_MAX, index) || !a.real(1, "FROM", from) || !a.real(2, "TO", to) ||
            !a.count(3, "N", 1, kMaxFrames, n))
            return false;
        auto tubes = game->figureTubes();
        if (static_cast<std::uint64_t>(index) >= tubes.size())
            return a.fail("no tube " + a[0] + " in the current figure (" + std::to_string(tubes.size()) + " tubes)");
        dragAlong(*tubes[static_cast<std::size_t>(index)], from, to, n);
        return true;
    }
    bool touch2(Args& a) {
        if (a[0] != "on" && a[0] != "off") return a.fail("touch2 takes on or off (got " + a[0] + ")");
        Vec2 p = engine().input().pointerPosition() + Vec2{120, 120};
        if (a[0] == "on")
            backend->input().fingerDown(1, p);
        else
            backend->input().fingerUp(1);
        backend->step();
        return true;
    }
    bool tap(Args& a) {
        SceneObject* o = engine().find(a[0]);
        UiElement* e = o ? o->get<UiElement>() : nullptr;
        if (!e) return a.fail("no active UI object named " + a[0]);
        Vec2 p = e->screenRect().center();
        backend->input().pointerDown(p);
        backend->step();
        backend->input().pointerUp(p);
        backend->step();
        return true;
    }
    bool ad(Args& a) {
        // A script that plays many levels cannot know which wins the pacing rule answers with
        // an interstitial: this closes the advert on screen and does nothing without one.
        if (a[0] == "close-if-shown") {
            game->advert("close");
            return true;
        }
        if (!game->advert(a[0])) return a.fail("ad " + a[0] + ": no advert is on screen");
        return true;
    }
    // `direct OPERATION [PLACEMENT...]`, `collapsible OPERATION [true|false]`: the direct network's
    // operations by name; the rest of the line is the one argument (a placement may hold spaces).
    bool adOperation(Args& a) {
        std::string arg;
        for (std::size_t i = 1; i < a.size(); ++i) arg += (i > 1 ? " " : "") + a[i];
        if (!game->adOperation(a.command(), a[0], arg)) return a.fail("no such operation " + a[0]);
        return true;
    }
    // `ad-fill`, `ad-latency`, `ad-fail-loads`, `ad-fail-show`, `ad-network`: settings of the
    // advert stand-ins (runtime/sdk/AdSetting.h), from now on; they run no frame.
    bool adSetting(Args& a) {
        std::vector<std::string> args;
        for (std::size_t i = 0; i < a.size(); ++i) args.push_back(a[i]);
        AdSetting setting;
        std::string problem = parseAdSetting(a.command().substr(3), args, setting);
        if (!problem.empty()) return a.fail(problem);
        game->applyAdSetting(setting);
        return true;
    }
    bool background(Args&) {
        engine().applicationPause(true);
        return true;
    }
    bool foreground(Args&) {
        engine().applicationPause(false);
        return true;
    }
    // Moves the finger through the tube's own points between two percents (its samples, dense
    // where it bends), at most `pace` world units a frame.
    void dragThroughPoints(Tube& t, double from, double to, float pace) {
        std::vector<Spline::Sample> pts = t.spline.samples(std::min(from, to), std::max(from, to));
        if (from > to) std::reverse(pts.begin(), pts.end());
        Vec3 origin = t.object().position();
        if (!backend->input().down()) down(t.worldPosition(from));
        Vec3 at = t.worldPosition(from);
        for (const Spline::Sample& s : pts) {
            Vec3 next = s.position + origin;
            auto steps = static_cast<std::int64_t>(std::ceil(distance(at, next) / pace));
            for (std::int64_t i = 1; i <= steps; ++i)
                move(at + (next - at) * (static_cast<float>(i) / static_cast<float>(steps)));
            at = next;
        }
    }
    // Plays the figure's stored hint with the finger: each step along its tube in the hint's
    // direction, about PACE world units a frame (default 0.08), then lifts the finger. With
    // `points` the finger runs through the tube's own points instead of even steps of percent.
    bool solve(Args& a) {
        float pace = 0.08f;
        bool points = false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == "points") {
                points = true;
            } else {
                if (!a.real(i, "PACE", pace)) return false;
                // Slower than a thousandth of a unit a frame no finger moves; it would only run frames.
                if (pace < 0.001f) return a.fail("PACE must be at least 0.001 world units a frame (got " + a[i] + ")");
            }
        }
        const LevelData* level = game->currentLevel();
        auto tubes = game->figureTubes();
        if (!level || level->hint.empty()) return a.fail("the current scene has no figure with a hint");
        for (const HintStepData& step : level->hint)
            if (step.tube < 0 || static_cast<std::size_t>(step.tube) >= tubes.size())
                return a.fail("hint step names no tube of the figure (" + std::to_string(step.tube) + ")");
        for (const HintStepData& step : level->hint) {
            Tube& t = *tubes[static_cast<std::size_t>(step.tube)];
            double from = step.comingFromOne ? 1.0 : 0.0, to = 1.0 - from;
            // Touch a little inside the first tube so the touched half is unambiguous.
            if (!backend->input().down()) from = step.comingFromOne ? 0.97 : 0.03;
            if (points) {
                dragThroughPoints(t, from, to, pace);
                continue;
            }
            auto frames = static_cast<std::int64_t>(std::ceil(t.length() * std::fabs(to - from) / pace));
            std::int64_t n = std::max<std::int64_t>(4, frames);
            dragAlong(t, from, to, n);
        }
        up();
        return true;
    }
    bool dump(Args&) {
        Json j = head("state");
        j["scene"] = engine().activeSceneName();
        Json tubes = Json::array();
        auto figure = game->figureTubes();
        for (std::size_t i = 0; i < figure.size(); ++i) {
            Tube* t = figure[i];
            Json tj;
            tj["index"] = i;
            tj["from"] = t->clipFrom();
            tj["to"] = t->clipTo();
            tj["completed"] = t->IsCompleted;
            auto* mr = t->object().get<MeshRenderer>();
            tj["material"] = mr ? mr->material->name : "";
            tubes.push_back(std::move(tj));
        }
        j["tubes"] = std::move(tubes);
        j["objects"] = objectFlags();
        Json sliders = Json::object();
        for (Slider* s : engine().findBehaviours<Slider>(true)) sliders[s->object().name()] = s->value();
        j["sliders"] = std::move(sliders);
        Camera* cam = Camera::main(engine());
        Vec3 cp = cam ? cam->object().position() : Vec3{};
        j["camera"] = {cp.x, cp.y, cp.z};
        j["level"] = engine().prefs().getInt("level", 0);
        emit(j);
        return true;
    }

    // The active flag of every object in tree order; the second and later objects of one name
    // are "name#2", "name#3", ... Keys are made unique here, so entries are appended directly:
    // the ordered object's own insert looks for an existing key first, which made a dump of
    // thousands of objects quadratic.
    Json objectFlags() {
        Json objects = Json::object();
        auto& entries = static_cast<Json::object_t::Container&>(objects.get_ref<Json::object_t&>());
        std::unordered_map<std::string, int> seen;
        std::unordered_set<std::string> used;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            std::string key = o.name();
            for (int& n = seen[o.name()]; !used.insert(key).second;) key = o.name() + "#" + std::to_string(++n + 1);
            entries.emplace_back(std::move(key), o.activeInHierarchy());
            for (SceneObject* c : o.children()) walk(*c);
        };
        for (SceneObject* r : engine().roots()) walk(*r);
        return objects;
    }

    struct Command {
        const char* name;
        const char* usage;  // the arguments, for messages
        std::size_t minArgs, maxArgs;
        bool (Impl::*run)(Args&);
    };
    static const std::vector<Command>& commands() {
        static const std::vector<Command> table = {
            {"frames", "N", 1, 1, &Impl::frames},
            {"wait", "S", 1, 1, &Impl::wait},
            {"wait-scene", "NAME [S]", 1, 2, &Impl::waitScene},
            {"pref", "KEY VALUE", 2, 2, &Impl::pref},
            {"down", "X Y", 2, 2, &Impl::downCmd},
            {"move", "X Y", 2, 2, &Impl::moveCmd},
            {"up", "", 0, 0, &Impl::upCmd},
            {"drag", "X1 Y1 X2 Y2 N", 5, 5, &Impl::drag},
            {"drag-tube", "I FROM TO N", 4, 4, &Impl::dragTube},
            {"touch2", "on|off", 1, 1, &Impl::touch2},
            {"tap", "NAME", 1, 1, &Impl::tap},
            {"ad", "reward|close|close-if-shown|fail|paid", 1, 1, &Impl::ad},
            {"direct", "OPERATION [PLACEMENT]", 1, 64, &Impl::adOperation},
            {"collapsible", "OPERATION [true|false]", 1, 2, &Impl::adOperation},
            {"ad-fill", "NETWORK FORMAT RATE", 3, 3, &Impl::adSetting},
            {"ad-latency", "NETWORK FORMAT SECONDS", 3, 3, &Impl::adSetting},
            {"ad-fail-loads", "NETWORK FORMAT N", 3, 3, &Impl::adSetting},
            {"ad-fail-show", "NETWORK FORMAT [N]", 2, 3, &Impl::adSetting},
            {"ad-network", "NAME", 1, 16, &Impl::adSetting},
            {"background", "", 0, 0, &Impl::background},
            {"foreground", "", 0, 0, &Impl::foreground},
            {"solve", "[PACE] [points]", 0, 2, &Impl::solve},
            {"dump", "", 0, 0, &Impl::dump},
        };
        return table;
    }

    // One script line; every problem comes back as one `error` line.
    bool line(const std::string& raw) {
        Args a(words(raw.substr(0, raw.find('#'))));
        if (a.blank()) return true;  // blank or comment
        const std::string& cmd = a.command();
        const Command* c = nullptr;
        for (const Command& k : commands())
            if (cmd == k.name) c = &k;
        bool ok = false;
        if (!c)
            a.fail("unknown command " + cmd);
        else if (a.size() < c->minArgs || a.size() > c->maxArgs)
            a.fail(cmd + " takes " + (*c->usage ? c->usage : "no arguments"));
        else
            ok = (this->*(c->run))(a);
        if (!ok) error(c ? cmd + ": " + a.problem : a.problem, raw);
        return ok;
    }
};

Simulator::Simulator(SimOptions options, std::ostream& out) : impl_(std::make_unique<Impl>(std::move(options), out)) {
    impl_->start();
}

Simulator::~Simulator() = default;

bool Simulator::runLine(const std::string& line) {
    ++impl_->lineNo;
    if (!impl_->game) {
        impl_->error(impl_->startError, line);
        return false;
    }
    return impl_->line(line);
}

int Simulator::run(const std::string& script) {
    if (!impl_->game) {
        impl_->error(impl_->startError, "");
        finish();
        return 1;
    }
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        if (!runLine(line)) {
            finish();
            return 1;
        }
    finish();
    return 0;
}

void Simulator::finish() {
    Json j = impl_->head("end");
    // The store's keys come sorted and unique, so they are appended directly, as objectFlags
    // does: the ordered object's own insert would search every key so far for each one.
    Json store = Json::object();
    auto& entries = static_cast<Json::object_t::Container&>(store.get_ref<Json::object_t&>());
    if (impl_->game)
        for (auto& [k, v] : impl_->engine().prefs().all()) entries.emplace_back(k, v);
    j["prefs"] = std::move(store);
    impl_->emit(j);
}

}  // namespace qs
