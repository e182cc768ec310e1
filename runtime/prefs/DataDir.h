#pragma once
#include <string>

namespace qs {

// The user's data folder for the game, created if missing: $XDG_DATA_HOME/quillstroke when that
// is an absolute path, else ~/.local/share/quillstroke. If it cannot be created the path is still
// returned; the store then reports its failed writes in the log.
std::string defaultDataDir();

// Where the preference store lives inside a data folder.
std::string prefsPathIn(const std::string& dataDir);

}  // namespace qs
