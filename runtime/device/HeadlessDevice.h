#pragma once
// Device services for headless runs and tests: addresses opened are recorded (http and https
// only), the keep-awake request is kept, processor count and memory are settable, and there are
// no OS classes, so every bridge call does nothing and writes one log line.
#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"

namespace qs {

class HeadlessDevice : public Device {
public:
    using Logger = std::function<void(const std::string&)>;
    explicit HeadlessDevice(Logger log = {}) : log_(std::move(log)) {}

    bool openUrl(const std::string& url) override;
    // Records "page:<name>" as an opened address.
    bool openShippedPage(const std::string& name) override;
    void setKeepScreenAwake(bool on) override { keepAwake_ = on; }
    int processorCount() const override { return processors_; }
    long long availableMemoryBytes() const override { return memory_; }
    bool callStatic(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args) override;
    bool hasClass(const std::string&) const override { return false; }

    void setProcessorCount(int n) { processors_ = n; }
    void setAvailableMemoryBytes(long long bytes) { memory_ = bytes; }
    bool keepScreenAwake() const { return keepAwake_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }
    // Called with every address opened (the simulator prints it).
    void setUrlListener(std::function<void(const std::string&)> fn) { onUrl_ = std::move(fn); }

    // An address the device opens: http:// or https:// (any case), a host, no spaces or
    // control characters.
    static bool isOpenableUrl(const std::string& url);

private:
    void say(const std::string& line) const {
        if (log_) log_(line);
    }
    Logger log_;
    std::function<void(const std::string&)> onUrl_;
    std::vector<std::string> urls_;
    bool keepAwake_ = false;
    int processors_ = 4;
    long long memory_ = 2ll << 30;
};

}  // namespace qs
