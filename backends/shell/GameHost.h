#pragma once
// What a window needs of the game it runs. The window program's main() (app/WindowMain.cpp, a
// composition root) hands the window a GameHost, so no backend names a game class: the window
// parses its command line or page, makes its platform services, asks the host for the game and
// drives that game's engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/sdk/AdSetting.h"

namespace qs {

class Engine;
class Prefs;
class Device;
class Haptics;
class Tube;

struct GameOptions {
    std::string dataDir;    // preference store and service logs; empty: the user's data folder
    // Whether the service log is also written to a file under dataDir (a data folder that is
    // gone at the next start, as the web page's in-memory one, gains nothing from it).
    bool serviceLogFile = true;
    std::string levelsDir;  // level files; empty: the shipped content/levels
    // The remote configuration the stand-in serves; empty: none. The windows serve the document
    // shipped with the game (GameHost::shippedRemoteDocument).
    std::string remoteFile;
    bool remoteOffline = false;
    std::string buildSettings;  // the build's settings file; empty: the shipped one
    std::uint64_t seed = 1;
    // An advert to put on screen as soon as it can be shown (see app/AdPreview.h); empty: none.
    std::string adPreview;
    // Asks for the direct network's collapsible banner at every level set-up.
    bool collapsibleBanner = false;
    // Settings of the advert stand-ins (fill, latency, scripted failures, network name), applied
    // in order before anything is loaded.
    std::vector<AdSetting> adSettings;
    // Services a backend provides; null ones get the runtime's headless implementations.
    Prefs* prefs = nullptr;
    Device* device = nullptr;
    Haptics* haptics = nullptr;
};

// The running game, as a window drives it.
class HostedGame {
public:
    virtual ~HostedGame() = default;
    virtual Engine& engine() = 0;
    // Registers the scenes, starts the service objects and loads the first scene.
    virtual void start() = 0;
    // The log line of the last failure to start, empty when all is well.
    virtual const std::string& error() const = 0;
    // The figure on screen: its tubes in order, and its hint as (tube, comingFromOne) per step.
    virtual std::vector<Tube*> figureTubes() = 0;
    virtual std::vector<std::pair<int, bool>> hintSteps() const = 0;
};

struct GameHost {
    std::string dataFolderName;         // the user's data folder is named after the game
    std::string shippedRemoteDocument;  // the remote document the desktop window serves
    std::function<std::unique_ptr<HostedGame>(const GameOptions&)> make;
};

// The window's program, after main(): each window backend defines it. The exit status.
int runWindow(int argc, char** argv, const GameHost& host);

}  // namespace qs
