/*
 * Carries out the game's device requests through SDL. The two opening methods check their
 * argument, hand an address to SDL and log a refusal or failure before returning false. Memory
 * comes from the kernel's own report where there is one, with SDL's figure as the fallback.
 */
#include "backends/desktop/DesktopDevice.h"

#include <filesystem>

#include <SDL.h>

#include <fstream>
#include <sstream>

#include "runtime/device/HeadlessDevice.h"

namespace qs {

bool DesktopDevice::openUrl(const std::string& url) {
    if (!HeadlessDevice::isOpenableUrl(url)) {
        say("device: refused to open \"" + url + "\" (only http and https addresses)");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        say(std::string("device: could not open ") + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

bool DesktopDevice::openShippedPage(const std::string& name) {
    std::error_code ec;
    // A file URL needs a full path, so a relative pages folder is resolved against the working
    // directory.
    const std::filesystem::path page = std::filesystem::absolute(std::filesystem::path(pagesDir_) / name, ec);
    // ec from absolute() must be tested before is_regular_file() overwrites it. A folder or a
    // missing file is refused too.
    if (!isShippedPageName(name) || ec || !std::filesystem::is_regular_file(page, ec)) {
        say("device: no page \"" + name + "\" shipped in " + pagesDir_);
        return false;
    }
    const std::string url = "file://" + page.string();
    if (SDL_OpenURL(url.c_str()) != 0) {
        say(std::string("device: could not open ") + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void DesktopDevice::setKeepScreenAwake(bool on) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

int DesktopDevice::processorCount() const { return SDL_GetCPUCount(); }

long long DesktopDevice::availableMemoryBytes() const {
    // MemAvailable is what the kernel could hand out without swapping.
    std::ifstream in("/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemAvailable:", 0) != 0) continue;
        // 13 is the length of "MemAvailable:"; the number after it is in units of 1024 bytes.
        std::istringstream fields(line.substr(13));
        long long kb = 0;
        if (fields >> kb && kb > 0) return kb * 1024;
    }
    // SDL reports total memory in megabytes, so this fallback is an upper bound rather than what
    // is free.
    return static_cast<long long>(SDL_GetSystemRAM()) * 1024 * 1024;
}

bool DesktopDevice::callStatic(const std::string& className, const std::string& method,
                               const std::vector<std::string>&) {
    say("device: no OS class " + className + "; " + method + " skipped");
    return false;
}

}  // namespace qs
