#pragma once
// The splash scene's loading bar: a timed fill, not a measure of real work. The bar fills at
// `multiplaxer` percent per second; on the first frame past 100 % the level scene (build index 1)
// is requested, once. The scene's preparation is asked for when the fill starts; should it not be
// done when the bar is full, the request waits for it with the bar full.
#include "platform/objects.h"
#include "platform/ui.h"

namespace qs {

class LoadingProgress : public Behaviour {
public:
    // The rate the splash scene sets, percent per second; also what a rate at or below zero
    // falls back to, since such a rate would never leave the splash.
    static constexpr int kAuthoredRate = 34;
    // The level scene's build index, which the composition root registers it under.
    static constexpr int kLevelSceneIndex = 1;

    Image* slider = nullptr;    // the bar; its fill shows the progress
    float loadingProgress = 0;  // percent; may pass 100 by one frame's worth
    int multiplaxer = 1;        // fill rate, percent per second
    bool isloadScene = false;   // the level scene has been requested
    bool isAdOk = false;        // not used
    bool isFinished = false;    // progress has reached 90 %
    bool _runSplash = false;    // the fill is running

    void start() override;
    void update() override;
    // RunSplash, then waits until isFinished.
    Routine StartFun();
    void RunSplash();
    void LoadNextScene();

private:
    bool warnedRate_ = false;
};

}  // namespace qs
