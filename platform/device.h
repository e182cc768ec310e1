#pragma once
// Device services: web addresses, screen wake, processor and memory facts, the OS bridge.
#include <string>
#include <vector>

namespace qs {

class Device {
public:
    virtual ~Device() = default;
    // Opens an http or https address in the browser; anything else is refused (returns false).
    virtual bool openUrl(const std::string& url) = 0;
    // Shows a page shipped with the game (a plain file name such as "privacy.html") in the
    // browser: a page of the site on the web, a file of the installed game on the desktop.
    virtual bool openShippedPage(const std::string& name) = 0;
    // A plain file name ending in .html: letters, digits, '-' and '_' only.
    static bool isShippedPageName(const std::string& name) {
        const std::string ext = ".html";
        if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0) return false;
        for (std::size_t i = 0; i + ext.size() < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'))
                return false;
        }
        return true;
    }
    virtual void setKeepScreenAwake(bool on) = 0;
    virtual int processorCount() const = 0;
    // Available memory of this device in bytes, as the OS reports it.
    virtual long long availableMemoryBytes() const = 0;
    // Calls a static method of an OS class through the bridge. Returns false when the class is
    // absent (always so on our platforms); then nothing happens.
    virtual bool callStatic(const std::string& className, const std::string& method,
                            const std::vector<std::string>& args) = 0;
    virtual bool hasClass(const std::string& className) const = 0;
};

}  // namespace qs
