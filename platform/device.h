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
