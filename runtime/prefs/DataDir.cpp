/*
 * Works out where the user's data folder is, creates it, and names the store file inside it.
 * Without a usable XDG_DATA_HOME the home folder comes from HOME, then the user database, then the
 * current folder.
 */
#include "runtime/prefs/DataDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace qs {

namespace {

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

}  // namespace

std::string defaultDataDir(const std::string& folderName) {
    std::filesystem::path base;
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        base = std::filesystem::path(homeDir()) / ".local" / "share";
    }
    const std::filesystem::path dir = base / folderName;
    std::error_code ec;
    // The error_code form reports a failure without throwing, so the path is returned either way.
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

bool makeDataDir(const std::string& dir, std::string& why) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories returns false for a folder that already exists, so the folder itself is
    // tested.
    if (std::filesystem::is_directory(dir)) return true;
    why = ec ? ec.message() : "not a folder";
    return false;
}

std::string prefsPathIn(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / "prefs.bin").string();
}

}  // namespace qs
