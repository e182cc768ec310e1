#include "runtime/sdk/DirectAdsStandIn.h"
#include "platform/engine.h"

#include <nlohmann/json.hpp>

namespace qs {

namespace {

using Json = nlohmann::ordered_json;
std::string dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// One SplitMix64 step: the state moves on by a fixed amount and a mixed copy is returned, so the
// same seed gives the same sequence of draws.
std::uint64_t nextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Describes the advert as it is at this moment. A banner's kind can change on load, so its
// createBannerView record may say "banner" and its later ones "collapsible" under the same serial.
Json of(const DirectAdsStandIn::Made& m) {
    Json p;
    p["kind"] = m.kind;
    p["serial"] = m.serial;
    p["unit"] = m.unit;
    return p;
}

}  // namespace

// Made-up revenue in millionths of a currency unit: 12500 is 0.0125 for an interstitial. An
// unknown kind earns 0.
std::int64_t DirectAdsStandIn::microsOf(const std::string& kind) {
    if (kind == "banner") return 600;
    if (kind == "mrec") return 1500;
    if (kind == "collapsible") return 900;
    if (kind == "interstitial") return 12500;
    if (kind == "rewarded") return 21000;
    return 0;
}

// ---------------------------------------------------------------- banner views

class DirectAdsStandIn::View : public DirectBannerView {
public:
    View(DirectAdsStandIn& owner, std::shared_ptr<Made> made, DirectAdPosition position)
        : owner_(&owner), alive_(owner.alive_), made_(std::move(made)), position_(position) {}
    ~View() override { removeStrip(); }

    void load(const DirectAdRequest& request) override {
        if (!live("load")) return;
        // The presence of the key is enough, its value is not read, and the view stays collapsible
        // for later loads. The kind changes before the delay is looked up, so the latency and fill
        // settings for "collapsible" apply.
        for (auto& [k, v] : request.extras)
            if (k == "collapsible") collapsible_ = true;
        if (collapsible_) made_->kind = "collapsible";
        owner_->record("call", "bannerLoad", dump(of(*made_)));
        std::weak_ptr<View> self = weakSelf_;
        owner_->post(owner_->loadSeconds(made_->kind), [self] {
            if (auto v = self.lock()) v->answerLoad();
        });
    }
    void show() override {
        if (!live("show")) return;
        hidden_ = false;
        owner_->record("call", "bannerShow", dump(of(*made_)));
        refresh();
    }
    void hide() override {
        if (!live("hide")) return;
        hidden_ = true;
        owner_->record("call", "bannerHide", dump(of(*made_)));
        refresh();
    }
    void destroy() override {
        // Counted before the alive check and on every call, which is how destroyedTwice finds
        // repeated destroys.
        ++made_->destroyed;
        if (auto a = alive_.lock(); a && *a) owner_->record("call", "bannerDestroy", dump(of(*made_)));
        removeStrip();
        made_->visible = false;
    }

    // Set by createBannerView straight after construction. The timers reach the view through it,
    // so if it were left empty no load would ever be answered.
    std::weak_ptr<View> weakSelf_;

private:
    bool live(const char* what) {
        auto a = alive_.lock();
        if (!a || !*a) return false;
        if (made_->destroyed) {
            owner_->engine_.log(std::string("direct ads: ") + what + " on a destroyed banner view " +
                                std::to_string(made_->serial) + " ignored");
            return false;
        }
        return true;
    }

    void answerLoad() {
        auto a = alive_.lock();
        if (!a || !*a || made_->destroyed) return;
        // Comes before drawFill, so waiting uses up no scripted outcome and no random draw.
        if (!owner_->initialized_) {  // a request made before initialisation waits for it
            std::weak_ptr<View> self = weakSelf_;
            owner_->post(owner_->loadSeconds(made_->kind), [self] {
                if (auto v = self.lock()) v->answerLoad();
            });
            return;
        }
        // An empty unit fails without calling drawFill, leaving the scripts and the random
        // sequence untouched.
        if (made_->unit.empty() || !owner_->drawFill(made_->kind)) {
            made_->failed = true;
            DirectAdError e{3, made_->unit.empty() ? "No ad unit." : "No fill."};
            owner_->record("callback", "bannerLoadFailed", dump(of(*made_)));
            if (onLoadFailed) onLoadFailed(e);
            return;
        }
        made_->loaded = true;
        // Each successful load of a collapsible banner opens it again, even if the player had
        // collapsed it.
        made_->expanded = collapsible_;
        owner_->record("callback", "bannerLoaded", dump(of(*made_)));
        // The strip is brought up to date first, so onLoaded already finds the banner visible
        // unless it was hidden.
        refresh();
        if (onLoaded) onLoaded();
    }

    std::string stripId() const { return "direct" + made_->kind + std::to_string(made_->serial); }

    // Brings the overlay into line with the loaded, hidden and expanded flags; safe to call after
    // any change to them. Revenue is reported on each change from not visible to visible, so hide
    // followed by show pays again, while collapsing, which leaves the banner visible, does not.
    void refresh() {
        if (made_->destroyed) return;
        bool visible = made_->loaded && !hidden_;
        bool wasVisible = made_->visible;
        made_->visible = visible;
        AdOverlay& o = owner_->overlay();
        if (!visible) {
            if (!strip_.empty()) o.showStrip(strip_, false);
            return;
        }
        // A strip's size and control are fixed when it is built, so a change of expanded needs a
        // new one.
        if (strip_.empty() || builtExpanded_ != made_->expanded) build(o);
        o.showStrip(strip_, true);
        if (!wasVisible) {
            std::weak_ptr<View> self = weakSelf_;
            owner_->post(0, [self] {
                if (auto v = self.lock()) v->reportPaid();
            });
        }
    }

public:
    bool visible() const { return made_->visible && !made_->destroyed; }
    void reportPaid() {
        if (made_->destroyed) return;
        if (auto a = alive_.lock(); !a || !*a) return;
        owner_->record("callback", "bannerPaid", dump(of(*made_)));
        DirectAdValue value;
        value.valueMicros = microsOf(made_->kind);
        if (onPaid) onPaid(value);
    }

private:

    // Removes the old strip under its stored id before working out the new one, because the kind,
    // and so the id, may have changed: "directbanner3" can become "directcollapsible3".
    void build(AdOverlay& o) {
        if (!strip_.empty()) o.removeStrip(strip_);
        strip_ = stripId();
        builtExpanded_ = made_->expanded;
        AdStrip s;
        s.color = {0.90f, 0.95f, 1.0f, 1};
        if (position_ == DirectAdPosition::BottomLeft) {
            s.anchorMin = s.anchorMax = {0, 0};
            s.pivot = {0, 0};
            s.size = {900, 750};
            s.title = "Medium rectangle";
            s.detail = "direct network, bottom left";
        } else {
            bool top = position_ == DirectAdPosition::Top;
            // Anchored from 0 to 1 with a width of 0, the strip spans the screen; only its height
            // varies, 640 expanded and 160 otherwise.
            s.anchorMin = {0, top ? 1.0f : 0.0f};
            s.anchorMax = {1, top ? 1.0f : 0.0f};
            s.pivot = {0.5f, top ? 1.0f : 0.0f};
            s.size = {0, made_->expanded ? 640.0f : 160.0f};
            s.title = collapsible_ ? "Collapsible banner" : "Direct network banner";
            s.detail = collapsible_ ? (made_->expanded ? "expanded: tap \xE2\x80\x93 to collapse" : "collapsed")
                                    : "adaptive, top";
            if (made_->expanded) {
                s.control = "\xE2\x80\x93";  // en dash: the collapse control
                std::weak_ptr<View> self = weakSelf_;
                s.onControl = [self] {
                    auto v = self.lock();
                    // A tap on a strip already collapsed does nothing. Otherwise refresh sees that
                    // expanded no longer matches builtExpanded_ and rebuilds the strip at 160,
                    // without the control.
                    if (!v || v->made_->destroyed || !v->made_->expanded) return;
                    v->made_->expanded = false;
                    v->owner_->record("callback", "bannerCollapsed", dump(of(*v->made_)));
                    v->refresh();
                };
            }
        }
        o.setStrip(strip_, std::move(s));
    }

    // Clearing the id makes a second call harmless, so destroy followed by the destructor removes
    // the strip once.
    void removeStrip() {
        if (strip_.empty()) return;
        if (auto a = alive_.lock(); a && *a) owner_->overlay().removeStrip(strip_);
        strip_.clear();
    }

    DirectAdsStandIn* owner_;
    std::weak_ptr<bool> alive_;
    std::shared_ptr<Made> made_;
    DirectAdPosition position_;
    bool collapsible_ = false;
    bool hidden_ = false;
    // The expanded state the current strip was built with, compared in refresh.
    bool builtExpanded_ = false;
    std::string strip_;
};

// ---------------------------------------------------------------- full-screen adverts

class DirectAdsStandIn::FullScreen : public DirectFullScreenAd {
public:
    FullScreen(DirectAdsStandIn& owner, std::shared_ptr<Made> made)
        : made_(std::move(made)), owner_(&owner), alive_(owner.alive_) {}

    // An advert can be shown once; after that the game must load another.
    bool canShowAd() const override { return made_->loaded && !shown_ && !made_->destroyed; }

    // Either fails with a reason or puts the panel up and connects its three events to the game's
    // callbacks. The checks are ordered: an unusable advert first, then a busy overlay, then a
    // scripted failure.
    void show(std::function<void(const DirectReward&)> onReward) override {
        auto a = alive_.lock();
        if (!a || !*a) return;
        owner_->record("call", "show", dump(of(*made_)));
        std::weak_ptr<FullScreen> self = weakSelf_;
        auto fail = [this, self](const std::string& why) {
            owner_->post(0, [self, why] {
                auto f = self.lock();
                if (!f) return;
                f->owner_->record("callback", "failedToShow", dump(of(*f->made_)));
                if (f->onFailedToShow) f->onFailedToShow(DirectAdError{1, why});
            });
        };
        if (!canShowAd()) return fail(made_->destroyed ? "The ad was destroyed." : "The ad has already been shown.");
        AdOverlay& o = owner_->overlay();
        if (o.fullScreenShowing()) return fail("Another ad is showing.");
        // Set after the busy check and before the scripted failure: an advert refused because
        // another is showing can be tried again, but one that fails by script is used up.
        shown_ = true;
        if (owner_->takeShowFailure(made_->kind)) return fail("Scripted show failure.");
        FullScreenAd ad;
        ad.network = "Direct network";
        ad.format = made_->kind == "rewarded" ? "Rewarded" : "Interstitial";
        ad.seconds = owner_->settings_.countdownSeconds;
        ad.rewarded = made_->kind == "rewarded";
        // The reward comes from the countdown running out, not from closing, so closing a rewarded
        // advert early earns nothing.
        ad.onCountdownEnd = [self, onReward] {
            auto f = self.lock();
            if (!f || f->made_->kind != "rewarded" || !onReward) return;
            f->owner_->post(0, [self, onReward] {
                auto g = self.lock();
                if (!g) return;
                g->owner_->record("callback", "userEarnedReward", dump(of(*g->made_)));
                onReward(DirectReward{"coins", 1});
            });
        };
        ad.onClick = [self] {
            auto f = self.lock();
            if (!f) return;
            f->owner_->post(0, [self] {
                auto g = self.lock();
                if (!g) return;
                g->owner_->record("callback", "clicked", dump(of(*g->made_)));
                if (g->onClicked) g->onClicked();
            });
        };
        ad.onClose = [self] {
            auto f = self.lock();
            if (!f) return;
            // Cleared at once and not in the posted part, so act no longer finds this advert after
            // the panel closes.
            f->owner_->onScreen_.reset();
            f->owner_->post(0, [self] {
                auto g = self.lock();
                if (!g) return;
                g->owner_->record("callback", "closed", dump(of(*g->made_)));
                if (g->onClosed) g->onClosed();
            });
        };
        o.showFullScreen(std::move(ad));
        // An owning reference: the advert stays alive while on screen even if the game has dropped
        // its own.
        owner_->onScreen_ = weakSelf_.lock();
        owner_->post(0, [self] {
            auto f = self.lock();
            if (!f) return;
            f->owner_->record("callback", "opened", dump(of(*f->made_)));
            if (f->onOpened) f->onOpened();
            // Paid follows opened within the same timer callback, which fixes their order.
            f->paid();
        });
    }

    void destroy() override {
        ++made_->destroyed;
        if (auto a = alive_.lock(); a && *a) owner_->record("call", "destroy", dump(of(*made_)));
    }

    void paid() {
        owner_->record("callback", "paid", dump(of(*made_)));
        DirectAdValue value;
        value.valueMicros = microsOf(made_->kind);
        if (onPaid) onPaid(value);
    }
    // Reached from act when an advert already on screen is made to fail; code 2 tells it apart
    // from code 1, a show that never started.
    void failWhileShowing() {
        owner_->record("callback", "failedToShow", dump(of(*made_)));
        if (onFailedToShow) onFailedToShow(DirectAdError{2, "Failed while showing."});
    }

    std::weak_ptr<FullScreen> weakSelf_;
    std::shared_ptr<Made> made_;

private:
    DirectAdsStandIn* owner_;
    std::weak_ptr<bool> alive_;
    bool shown_ = false;
};

// ---------------------------------------------------------------- the SDK

DirectAdsStandIn::DirectAdsStandIn(Engine& engine, EventSink& sink, DirectAdsSettings settings)
    : engine_(engine), sink_(sink), settings_(std::move(settings)), rng_(settings_.seed) {}

DirectAdsStandIn::~DirectAdsStandIn() { *alive_ = false; }

void DirectAdsStandIn::record(const std::string& kind, const std::string& name, const std::string& params) {
    sink_.record({"direct_ads", kind, name, params});
}

void DirectAdsStandIn::post(double seconds, std::function<void()> fn) {
    std::weak_ptr<bool> alive = alive_;
    engine_.processTimer(seconds, [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a) fn();
    });
}

double DirectAdsStandIn::fillRate(const std::string& kind) const {
    auto it = fillRates_.find(kind);
    return it == fillRates_.end() ? settings_.fillRate : it->second;
}

double DirectAdsStandIn::loadSeconds(const std::string& kind) const {
    auto it = loadSeconds_.find(kind);
    return it == loadSeconds_.end() ? settings_.loadSeconds : it->second;
}

// Decides one load: the kind's own script first, then the script shared by all kinds, and only
// when both are empty the fill rate. Each scripted outcome serves one load, so a script of two
// failures affects the next two.
bool DirectAdsStandIn::drawFill(const std::string& kind) {
    for (std::deque<bool>* script : {&scripts_[kind], &script_})
        if (!script->empty()) {
            bool fill = script->front();
            script->pop_front();
            return fill;
        }
    // A sure outcome takes no draw, so setting one kind leaves the others' draws as they were.
    const double rate = fillRate(kind);
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    // The top 53 bits divided by 2 to the 53rd give a value from 0 up to but not including 1, so a
    // rate of 0.25 fills about a quarter of loads.
    double draw = static_cast<double>(nextRandom(rng_) >> 11) * (1.0 / 9007199254740992.0);
    return draw < rate;
}

// Uses up one scripted failure: with a count of 2, two shows fail and the third goes ahead.
bool DirectAdsStandIn::takeShowFailure(const std::string& kind) {
    int& failures = showFailures_[kind];
    if (failures <= 0) return false;
    --failures;
    return true;
}

AdOverlay& DirectAdsStandIn::overlay() { return AdOverlay::in(engine_); }

void DirectAdsStandIn::setPauseAppOnBackground(bool on) {
    Json p;
    p["on"] = on;
    record("call", "setPauseAppOnBackground", dump(p));
}

void DirectAdsStandIn::setRequestConfiguration(int childDirectedTag, const std::vector<std::string>& testDeviceIds) {
    Json p;
    p["tagForChildDirectedTreatment"] = childDirectedTag;
    p["testDeviceIds"] = testDeviceIds;
    record("call", "setRequestConfiguration", dump(p));
}

// Loads are answered only once initialized_ is set here, after initSeconds; until then they keep
// waiting.
void DirectAdsStandIn::initialize(std::function<void()> done) {
    record("call", "initialize");
    post(settings_.initSeconds, [this, done = std::move(done)] {
        initialized_ = true;
        record("callback", "initialized");
        if (done) done();
    });
}

std::shared_ptr<DirectBannerView> DirectAdsStandIn::createBannerView(const std::string& adUnitId, DirectAdSize size,
                                                                     DirectAdPosition position) {
    auto made = std::make_shared<Made>();
    made->serial = nextSerial_++;
    made->kind = size == DirectAdSize::MediumRectangle ? "mrec" : "banner";
    made->unit = adUnitId;
    made_.push_back(made);
    auto view = std::make_shared<View>(*this, made, position);
    view->weakSelf_ = view;
    // Held weakly, so this list does not keep a view alive once the game lets go; the Made record
    // stays.
    views_.push_back(view);
    record("call", "createBannerView", dump(of(*made)));
    return view;
}

void DirectAdsStandIn::loadFullScreen(const std::string& kind, const std::string& adUnitId, DirectLoadDone done) {
    auto made = std::make_shared<Made>();
    made->serial = nextSerial_++;
    made->kind = kind;
    made->unit = adUnitId;
    made_.push_back(made);
    record("call", kind == "rewarded" ? "loadRewarded" : "loadInterstitial", dump(of(*made)));
    answerFullScreenLoad(made, std::move(done));
}

// Posts itself again until initialisation is done, a full load delay each time. With a load time
// of 1 second and initialisation ending at 2.5, a load asked for at 0 is tried at about 1, 2 and
// 3, and answered at 3.
void DirectAdsStandIn::answerFullScreenLoad(std::shared_ptr<Made> made, DirectLoadDone done) {
    post(loadSeconds(made->kind), [this, made, done = std::move(done)]() mutable {
        if (!initialized_) {  // a request made before initialisation waits for it
            answerFullScreenLoad(made, std::move(done));
            return;
        }
        if (made->unit.empty() || !drawFill(made->kind)) {
            made->failed = true;
            DirectAdError e{3, made->unit.empty() ? "No ad unit." : "No fill."};
            record("callback", "loadFailed", dump(of(*made)));
            // The error lives on this stack frame, so the receiver may use the pointer only during
            // the call.
            if (done) done(nullptr, &e);
            return;
        }
        made->loaded = true;
        auto ad = std::make_shared<FullScreen>(*this, made);
        ad->weakSelf_ = ad;
        record("callback", "loaded", dump(of(*made)));
        // Nothing here keeps the advert, so the receiver must store the pointer or the advert ends
        // with this callback.
        if (done) done(ad, nullptr);
    });
}

void DirectAdsStandIn::loadInterstitial(const std::string& adUnitId, const DirectAdRequest&, DirectLoadDone done) {
    loadFullScreen("interstitial", adUnitId, std::move(done));
}

void DirectAdsStandIn::loadRewarded(const std::string& adUnitId, const DirectAdRequest&, DirectLoadDone done) {
    loadFullScreen("rewarded", adUnitId, std::move(done));
}

void DirectAdsStandIn::openAdInspector(std::function<void(const DirectAdError*)> closed) {
    record("call", "openAdInspector");
    post(0, [closed = std::move(closed)] {
        DirectAdError e{4, "The ad inspector is not part of this stand-in."};
        if (closed) closed(&e);
    });
}

// Copies, so a list taken earlier does not follow later changes.
std::vector<DirectAdsStandIn::Made> DirectAdsStandIn::made() const {
    std::vector<Made> out;
    for (auto& m : made_) out.push_back(*m);
    return out;
}

std::vector<int> DirectAdsStandIn::destroyedTwice() const {
    std::vector<int> out;
    for (auto& m : made_)
        if (m->destroyed > 1) out.push_back(m->serial);
    return out;
}

// Plays an outside action on whatever is showing. "paid" goes to the full-screen advert or else to
// the newest visible banner; other actions need a full-screen advert and are passed to the
// overlay. False means nothing was done.
bool DirectAdsStandIn::act(const std::string& action) {
    if (action == "paid") {
        if (onScreen_) {
            std::weak_ptr<FullScreen> self = onScreen_;
            post(0, [self] {
                if (auto f = self.lock()) f->paid();
            });
            return true;
        }
        for (auto it = views_.rbegin(); it != views_.rend(); ++it)
            if (auto v = it->lock(); v && v->visible()) {
                std::weak_ptr<View> self = v;
                post(0, [self] {
                    if (auto w = self.lock()) w->reportPaid();
                });
                return true;
            }
        return false;
    }
    if (!onScreen_) return false;
    // The overlay runs this function only for "fail". It then takes the panel away without the
    // close callback, so onScreen_ has to be cleared here.
    return overlay().act(action, [this] {
        std::weak_ptr<FullScreen> self = onScreen_;
        onScreen_.reset();
        post(0, [self] {
            if (auto g = self.lock()) g->failWhileShowing();
        });
    });
}

}  // namespace qs
