#pragma once
#include <string>

namespace qs {

// The user's data folder `folderName` (the program's, chosen by its composition root), created if
// missing: $XDG_DATA_HOME/<folderName> when that is an absolute path, else
// ~/.local/share/<folderName>. If it cannot be created the path is still returned; the store
// then reports its failed writes in the log.
std::string defaultDataDir(const std::string& folderName);

// Makes a data folder given on the command line, with its parents, when it is missing. False,
// with the reason in `why`, when it cannot be made or the name is taken by something that is
// not a folder.
bool makeDataDir(const std::string& dir, std::string& why);

// Where the preference store lives inside a data folder.
std::string prefsPathIn(const std::string& dataDir);

}  // namespace qs
