#include "backends/audio/AlsaChatter.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#endif

namespace qs::alsaChatter {

namespace {
int caught = 0;
std::string lastText;
}  // namespace

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

namespace {

// The library's handler type. It is called on the thread that opens or closes a device, which is
// the main thread here.
using Handler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);

void quietHandler(const char*, int, const char* function, int, const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    ++caught;
    lastText = std::string(function ? function : "?") + ": " + text;
}

}  // namespace

void capture() {
    // Loaded by soname, so SDL's own load later finds this same instance and its handler.
    // Never closed: SDL keeps using the library.
    static void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quietHandler);
}

#else

void capture() {}

#endif

int count() { return caught; }
std::string last() { return lastText; }

}  // namespace qs::alsaChatter
