#include "tools/sim/Simulator.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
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

std::string freshTempDir() {
    fs::path base = fs::temp_directory_path();
    for (int i = 0;; ++i) {
        fs::path p = base / ("quillstroke-sim-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        std::error_code ec;
        if (fs::create_directory(p, ec)) return p.string();
        if (i > 1000) return base.string();
    }
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool toFloat(const std::string& s, float& v) {
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end && *end == 0 && !s.empty() && std::isfinite(v);
}

bool toInt(const std::string& s, long long& v) {
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(s.c_str(), &end, 10);
    return end && *end == 0 && !s.empty() && errno == 0;
}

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

    Impl(SimOptions o, std::ostream& os) : options(std::move(o)), out(os) {}
    ~Impl() {
        backend.reset();
        game.reset();
        prefs.reset();
        store.reset();
        // A data folder made for this run alone goes with it.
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
    void error(const std::string& what) {
        Json j = head("error");
        j["line"] = lineNo;
        j["message"] = what;
        emit(j);
    }

    void start() {
        if (options.dataDir.empty()) {
            options.dataDir = freshTempDir();
            ownsDataDir = true;
        }
        fs::create_directories(options.dataDir);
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
            Json j = head("scene");
            j["name"] = name;
            j["index"] = index;
            emit(j);
        });
        game->onServiceEvent([this](const std::string& service, const std::string& name, const std::string& params) {
            Json j = head("event");
            j["service"] = service;
            j["name"] = name;
            Json parsed = Json::parse(params, nullptr, false);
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
    bool dragTube(std::size_t index, double from, double to, int n) {
        auto tubes = game->figureTubes();
        if (index >= tubes.size()) return false;
        Tube* t = tubes[index];
        if (!backend->input().down()) down(t->worldPosition(from));
        for (int i = 1; i <= n; ++i) move(t->worldPosition(from + (to - from) * i / n));
        return true;
    }

    // Plays the figure's stored hint with the finger: each step along its tube in the hint's
    // direction, at about 0.08 world units a frame, then lifts the finger.
    bool solve() {
        const LevelData* level = game->currentLevel();
        auto tubes = game->figureTubes();
        if (!level || level->hint.empty()) return false;
        for (const HintStepData& step : level->hint) {
            if (step.tube < 0 || static_cast<std::size_t>(step.tube) >= tubes.size()) return false;
            Tube* t = tubes[static_cast<std::size_t>(step.tube)];
            double from = step.comingFromOne ? 1.0 : 0.0, to = 1.0 - from;
            // Touch a little inside the first tube so the touched half is unambiguous.
            if (!backend->input().down()) from = step.comingFromOne ? 0.97 : 0.03;
            int n = std::max(4, static_cast<int>(std::ceil(t->length() * std::fabs(to - from) / 0.08)));
            dragTube(static_cast<std::size_t>(step.tube), from, to, n);
        }
        up();
        return true;
    }

    void dump() {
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
            tj["material"] = mr ? mr->material.name : "";
            tubes.push_back(tj);
        }
        j["tubes"] = tubes;
        Json objects = Json::object();
        std::map<std::string, int> seen;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            int n = seen[o.name()]++;
            objects[n ? o.name() + "#" + std::to_string(n + 1) : o.name()] = o.activeInHierarchy();
            for (SceneObject* c : o.children()) walk(*c);
        };
        for (SceneObject* r : engine().roots()) walk(*r);
        j["objects"] = objects;
        Json sliders = Json::object();
        for (Slider* s : engine().findBehaviours<Slider>(true)) sliders[s->object().name()] = s->value();
        j["sliders"] = sliders;
        Camera* cam = Camera::main(engine());
        Vec3 cp = cam ? cam->object().position() : Vec3{};
        j["camera"] = {cp.x, cp.y, cp.z};
        j["level"] = engine().prefs().getInt("level", 0);
        emit(j);
    }

    bool tap(const std::string& name) {
        SceneObject* o = engine().find(name);
        UiElement* e = o ? o->get<UiElement>() : nullptr;
        if (!e) return false;
        Vec2 p = e->screenRect().center();
        backend->input().pointerDown(p);
        backend->step();
        backend->input().pointerUp(p);
        backend->step();
        return true;
    }

    bool line(const std::string& raw) {
        std::string text = raw.substr(0, raw.find('#'));
        auto w = words(text);
        if (w.empty()) return true;
        const std::string& cmd = w[0];
        float a = 0, b = 0, c = 0, d = 0;
        long long n = 0;
        auto argc = w.size() - 1;
        if (cmd == "frames" && argc == 1 && toInt(w[1], n) && n >= 0) {
            backend->run(static_cast<int>(n));
        } else if (cmd == "wait" && argc == 1 && toFloat(w[1], a) && a >= 0) {
            backend->runFor(a);
        } else if (cmd == "pref" && argc == 2 && toInt(w[2], n) && n >= INT32_MIN && n <= INT32_MAX) {
            engine().prefs().setInt(w[1], static_cast<int>(n));
        } else if (cmd == "down" && argc == 2 && toFloat(w[1], a) && toFloat(w[2], b)) {
            down({a, b, 0});
        } else if (cmd == "move" && argc == 2 && toFloat(w[1], a) && toFloat(w[2], b)) {
            move({a, b, 0});
        } else if (cmd == "up" && argc == 0) {
            up();
        } else if (cmd == "drag" && argc == 5 && toFloat(w[1], a) && toFloat(w[2], b) && toFloat(w[3], c) &&
                   toFloat(w[4], d) && toInt(w[5], n) && n > 0) {
            if (!backend->input().down()) down({a, b, 0});
            for (long long i = 1; i <= n; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(n);
                move({a + (c - a) * t, b + (d - b) * t, 0});
            }
        } else if (cmd == "drag-tube" && argc == 4 && toInt(w[1], n) && n >= 0 && toFloat(w[2], a) &&
                   toFloat(w[3], b)) {
            long long frames = 0;
            if (!toInt(w[4], frames) || frames <= 0) return false;
            if (!dragTube(static_cast<std::size_t>(n), a, b, static_cast<int>(frames))) {
                error("no tube " + w[1] + " in the current figure");
                return false;
            }
        } else if (cmd == "touch2" && argc == 1 && (w[1] == "on" || w[1] == "off")) {
            Vec2 p = engine().input().pointerPosition() + Vec2{120, 120};
            if (w[1] == "on")
                backend->input().fingerDown(1, p);
            else
                backend->input().fingerUp(1);
            backend->step();
        } else if (cmd == "tap" && argc == 1) {
            if (!tap(w[1])) {
                error("no active UI object named " + w[1]);
                return false;
            }
        } else if (cmd == "ad" && argc == 1) {
            if (!game->advert(w[1])) {
                error("ad " + w[1] + ": no advert is on screen");
                return false;
            }
        } else if ((cmd == "admob" || cmd == "collapsible") && argc >= 1) {
            std::string arg;  // the rest of the line: a placement may hold spaces
            for (std::size_t i = 2; i < w.size(); ++i) arg += (i > 2 ? " " : "") + w[i];
            if (!game->adOperation(cmd, w[1], arg)) {
                error(cmd + " " + w[1] + ": no such operation");
                return false;
            }
        } else if (cmd == "background" && argc == 0) {
            engine().applicationPause(true);
        } else if (cmd == "foreground" && argc == 0) {
            engine().applicationPause(false);
        } else if (cmd == "solve" && argc == 0) {
            if (!solve()) {
                error("solve: the current scene has no figure with a hint");
                return false;
            }
        } else if (cmd == "dump" && argc == 0) {
            dump();
        } else {
            error("bad script line: " + raw);
            return false;
        }
        return true;
    }
};

Simulator::Simulator(SimOptions options, std::ostream& out) : impl_(std::make_unique<Impl>(std::move(options), out)) {
    impl_->start();
}

Simulator::~Simulator() = default;

bool Simulator::runLine(const std::string& line) {
    ++impl_->lineNo;
    return impl_->line(line);
}

int Simulator::run(const std::string& script) {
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
    Json store = Json::object();
    for (auto& [k, v] : impl_->engine().prefs().all()) store[k] = v;
    j["prefs"] = store;
    impl_->emit(j);
}

}  // namespace qs
