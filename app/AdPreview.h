#pragma once
// Puts one advert on screen as soon as the mediation SDK can show it, so a person (or a
// screenshot) can look at it without playing up to it: "interstitial", "rewarded", "appopen", or
// "banner" (shown again at every scene load, as level set-up asks for it); "collapsible" asks the
// direct network for its collapsible banner, "collapsed" collapses it with its control as well.
#include <string>

#include "platform/objects.h"

namespace qs {

class AdPreview : public Behaviour {
public:
    explicit AdPreview(std::string f) : format(std::move(f)) {}
    std::string format;
    static bool known(const std::string& format);
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    bool done_ = false;
    int sceneListener_ = 0;
    bool loadAsked_ = false;
    bool requested_ = false;
};

}  // namespace qs
