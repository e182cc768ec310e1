#pragma once
// The browser's services for the web build: local storage, device facts and web addresses,
// vibration, Web Audio and a few page helpers. Everything here calls JavaScript.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "backends/web/StoragePrefs.h"
#include "platform/device.h"
#include "platform/haptics.h"

namespace qs {

class LocalStorage : public KeyValueStorage {
public:
    bool readAll(const std::string& prefix, std::map<std::string, std::string>& out) override;
    std::vector<std::string> skippedEntries() const override { return skipped_; }
    bool read(const std::string& name, std::string& out) override;
    bool write(const std::string& name, const std::string& value) override;
    bool remove(const std::string& name) override;
    // Reports other pages' changes under prefix to qs_storage_changed.
    void watch(const std::string& prefix);

private:
    std::vector<std::string> skipped_;
};

class WebDevice : public Device {
public:
    using Logger = std::function<void(const std::string&)>;
    explicit WebDevice(Logger log = {}) : log_(std::move(log)) {}
    bool openUrl(const std::string& url) override;
    bool openShippedPage(const std::string& name) override;
    void setKeepScreenAwake(bool on) override;
    int processorCount() const override;
    long long availableMemoryBytes() const override;
    bool callStatic(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args) override;
    bool hasClass(const std::string&) const override { return false; }

private:
    Logger log_;
};

// navigator.vibrate where the browser has it (phones); elsewhere the pulse is only counted.
class WebHaptics : public Haptics {
public:
    void warningPulse() override;
    int pulses() const { return pulses_; }

private:
    int pulses_ = 0;
};

namespace web {

// Canvas position in the page, CSS pixels: left, top, width, height.
void canvasRect(double out[4]);
// Starts Web Audio at the page's first gesture (browsers allow nothing earlier); the mixer is
// made then, at the audio context's rate, through qs_audio_init.
void installAudio();
void suspendAudio(bool suspended);
// Records the time of the first drawn frame for load measurements (window.qsFirstFrame), hides
// the page's loading screen and tells the page (Module.onFirstFrame), which then stores the
// offline copy.
void markFirstFrame();
// One line to the browser's console, as the page's own script would write it (the formatted
// log call of the runtime costs about a millisecond a line at start-up).
void consoleLine(const std::string& line);

}  // namespace web
}  // namespace qs
