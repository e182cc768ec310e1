#include "backends/web/WebPlatform.h"

#include <emscripten.h>

#include <cstdlib>

#include "runtime/device/HeadlessDevice.h"

// --- JavaScript side -----------------------------------------------------------------------------

// One line per entry under the prefix (see decodeStorageEntries). Each entry is read on its
// own, and one whose name or value holds a lone surrogate (text no UTF-8 can carry) is passed
// on as skipped, so a foreign or damaged entry never hides the good ones.
EM_JS(char*, qs_js_storage_read, (const char* prefix), {
    var p = UTF8ToString(prefix);
    // The text with every lone surrogate replaced, and whether there was one.
    var clean = function(s) {
        var out = "";
        var bad = false;
        for (var i = 0; i < s.length; i++) {
            var c = s.charCodeAt(i);
            if (c >= 0xD800 && c <= 0xDBFF) {
                var d = s.charCodeAt(i + 1);
                if (d >= 0xDC00 && d <= 0xDFFF) {
                    out += s.charAt(i) + s.charAt(i + 1);
                    i++;
                    continue;
                }
            }
            if (c >= 0xD800 && c <= 0xDFFF) {
                bad = true;
                out += String.fromCharCode(0xFFFD);
            } else {
                out += s.charAt(i);
            }
        }
        return {text: out, bad: bad};
    };
    var lines = [];
    var count;
    try {
        count = localStorage.length;
    } catch (e) {
        return 0;
    }
    for (var i = 0; i < count; i++) {
        var k = null;
        try {
            k = localStorage.key(i);
            if (k === null || k.indexOf(p) !== 0) continue;
            var name = clean(k.substring(p.length));
            var v = localStorage.getItem(k);
            if (v === null) continue;
            var value = clean(String(v));
            if (name.bad || value.bad) {
                lines.push(JSON.stringify({skipped: name.text}));
            } else {
                lines.push(JSON.stringify([name.text, value.text]));
            }
        } catch (e) {
            lines.push(JSON.stringify({skipped: k === null ? "(unreadable entry)" : clean(String(k)).text}));
        }
    }
    var s = lines.join(String.fromCharCode(10));
    var n = lengthBytesUTF8(s) + 1;
    var ptr = _malloc(n);
    stringToUTF8(s, ptr, n);
    return ptr;
});

// One entry's text, or 0 when it is absent or cannot be read.
EM_JS(char*, qs_js_storage_get, (const char* name), {
    var v = null;
    try {
        v = localStorage.getItem(UTF8ToString(name));
    } catch (e) {
    }
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var ptr = _malloc(n);
    stringToUTF8(v, ptr, n);
    return ptr;
});

// Passes every change another page makes to an entry under the prefix to qs_storage_changed
// (value 0: removed), so this page's memory follows the other's progress.
EM_JS(void, qs_js_watch_storage, (const char* prefix), {
    var p = UTF8ToString(prefix);
    var toC = function(s) {
        var n = lengthBytesUTF8(s) + 1;
        var ptr = _malloc(n);
        stringToUTF8(s, ptr, n);
        return ptr;
    };
    window.addEventListener("storage", function(e) {
        try {
            if (e.storageArea !== localStorage || e.key === null || e.key.indexOf(p) !== 0) return;
            var k = toC(e.key.substring(p.length));
            var v = e.newValue === null ? 0 : toC(e.newValue);
            _qs_storage_changed(k, v);
            _free(k);
            if (v) _free(v);
        } catch (err) {
        }
    });
});

EM_JS(int, qs_js_storage_write, (const char* name, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(name), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, qs_js_storage_remove, (const char* name), {
    try {
        localStorage.removeItem(UTF8ToString(name));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, qs_js_open_url, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    } catch (e) {
    }
});

EM_JS(void, qs_js_keep_awake, (int on), {
    try {
        if (on && navigator.wakeLock && !Module.qsWakeLock) {
            navigator.wakeLock.request("screen").then(function(l) { Module.qsWakeLock = l; }, function() {});
        } else if (!on && Module.qsWakeLock) {
            Module.qsWakeLock.release();
            Module.qsWakeLock = null;
        }
    } catch (e) {
    }
});

EM_JS(int, qs_js_processors, (), { return (navigator.hardwareConcurrency | 0) || 1; });

EM_JS(double, qs_js_memory_gib, (), { return navigator.deviceMemory || 0; });

EM_JS(void, qs_js_vibrate, (int ms), {
    try {
        if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {
    }
});

EM_JS(void, qs_js_canvas_rect, (double* out), {
    var c = document.getElementById("canvas");
    var r = c ? c.getBoundingClientRect() : {left : 0, top : 0, width : 1, height : 1};
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// A ScriptProcessor pulls mono samples from the mixer; it runs on the page's thread, like the
// game, so no locking is needed and no worklet file has to be served.
EM_JS(void, qs_js_install_audio, (), {
    var start = function() {
        if (Module.qsAudio) {
            if (Module.qsAudio.ctx.state === "suspended" && !Module.qsAudioHeld) Module.qsAudio.ctx.resume();
            return;
        }
        var AC = window.AudioContext || window.webkitAudioContext;
        if (!AC) return;
        var ctx;
        try {
            ctx = new AC();
        } catch (e) {
            return;
        }
        var frames = 2048;
        var ptr = _qs_audio_init(ctx.sampleRate | 0, frames);
        if (!ptr) return;
        var node = ctx.createScriptProcessor(frames, 1, 1);
        node.onaudioprocess = function(ev) {
            var out = ev.outputBuffer.getChannelData(0);
            var n = out.length;
            _qs_audio_mix(ptr, n);
            out.set(HEAPF32.subarray(ptr >> 2, (ptr >> 2) + n));
        };
        node.connect(ctx.destination);
        Module.qsAudio = {ctx : ctx, node : node};
        ctx.resume();
    };
    ["pointerdown", "touchstart", "touchend", "mousedown", "keydown"].forEach(function(t) {
        window.addEventListener(t, start, {capture : true, passive : true});
    });
});

EM_JS(void, qs_js_suspend_audio, (int on), {
    Module.qsAudioHeld = !!on;
    if (!Module.qsAudio) return;
    if (on) Module.qsAudio.ctx.suspend();
    else Module.qsAudio.ctx.resume();
});

EM_JS(void, qs_js_console_line, (const char* line), { console.log(UTF8ToString(line)); });

EM_JS(void, qs_js_mark_first_frame, (), {
    if (window.qsFirstFrame === undefined) {
        window.qsFirstFrame = performance.now();
        // Hidden, not taken out of the layout: the browser then still counts the loading
        // screen as what the page first showed when that frame is presented after this.
        var s = document.getElementById("status");
        if (s) s.style.visibility = "hidden";
        if (Module.onFirstFrame) Module.onFirstFrame();
    }
});

// --- C++ side ------------------------------------------------------------------------------------

namespace qs {

bool LocalStorage::readAll(const std::string& prefix, std::map<std::string, std::string>& out) {
    skipped_.clear();
    char* text = qs_js_storage_read(prefix.c_str());
    if (!text) return false;
    StorageEntries read = decodeStorageEntries(text);
    std::free(text);
    out.insert(read.entries.begin(), read.entries.end());
    skipped_ = std::move(read.skipped);
    return true;
}

bool LocalStorage::read(const std::string& name, std::string& out) {
    char* text = qs_js_storage_get(name.c_str());
    if (!text) return false;
    out = text;
    std::free(text);
    return true;
}

void LocalStorage::watch(const std::string& prefix) { qs_js_watch_storage(prefix.c_str()); }

bool LocalStorage::write(const std::string& name, const std::string& value) {
    return qs_js_storage_write(name.c_str(), value.c_str()) != 0;
}

bool LocalStorage::remove(const std::string& name) { return qs_js_storage_remove(name.c_str()) != 0; }

bool WebDevice::openUrl(const std::string& url) {
    if (!HeadlessDevice::isOpenableUrl(url)) {
        if (log_) log_("device: refused to open \"" + url + "\" (only http and https addresses)");
        return false;
    }
    qs_js_open_url(url.c_str());
    return true;
}

// A page of the site: the browser resolves the plain name against the game's own address.
bool WebDevice::openShippedPage(const std::string& name) {
    if (!isShippedPageName(name)) {
        if (log_) log_("device: refused to open the page \"" + name + "\" (not a page of the game)");
        return false;
    }
    qs_js_open_url(name.c_str());
    return true;
}

void WebDevice::setKeepScreenAwake(bool on) { qs_js_keep_awake(on ? 1 : 0); }

int WebDevice::processorCount() const { return qs_js_processors(); }

long long WebDevice::availableMemoryBytes() const {
    // Browsers only tell a rounded device memory, in GiB; without it assume a modest phone.
    double gib = qs_js_memory_gib();
    return static_cast<long long>((gib > 0 ? gib : 2.0) * 1024 * 1024 * 1024);
}

bool WebDevice::callStatic(const std::string& className, const std::string& method, const std::vector<std::string>&) {
    if (log_) log_("device: no OS class " + className + "; " + method + " skipped");
    return false;
}

void WebHaptics::warningPulse() {
    ++pulses_;
    qs_js_vibrate(60);
}

namespace web {

void canvasRect(double out[4]) { qs_js_canvas_rect(out); }
void installAudio() { qs_js_install_audio(); }
void suspendAudio(bool suspended) { qs_js_suspend_audio(suspended ? 1 : 0); }
void markFirstFrame() { qs_js_mark_first_frame(); }
void consoleLine(const std::string& line) { qs_js_console_line(line.c_str()); }

}  // namespace web
}  // namespace qs
