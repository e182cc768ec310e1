#pragma once
// Saves what the bound framebuffer shows as a PNG, for the smoke test and bug reports.
#include <string>

namespace qs {

struct ScreenshotResult {
    bool ok = false;
    int width = 0, height = 0;
    int distinctColours = 0;  // a blank frame has one
    std::string error;
};

ScreenshotResult saveScreenshot(const std::string& path, int width, int height);

}  // namespace qs
