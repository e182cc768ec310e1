#pragma once
// Device services of the desktop window: web addresses open in the user's browser (http and
// https only), the screen saver is held off on request, facts come from SDL and /proc.
#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"

namespace qs {

class DesktopDevice : public Device {
public:
    using Logger = std::function<void(const std::string&)>;
    // `pagesDir`: the folder of the pages shipped with the game.
    explicit DesktopDevice(Logger log = {}, std::string pagesDir = {}) : log_(std::move(log)), pagesDir_(std::move(pagesDir)) {}

    bool openUrl(const std::string& url) override;
    bool openShippedPage(const std::string& name) override;
    void setKeepScreenAwake(bool on) override;
    int processorCount() const override;
    long long availableMemoryBytes() const override;
    bool callStatic(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args) override;
    bool hasClass(const std::string&) const override { return false; }

private:
    void say(const std::string& line) const {
        if (log_) log_(line);
    }
    Logger log_;
    std::string pagesDir_;
};

}  // namespace qs
