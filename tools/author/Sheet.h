#pragma once
// The contact sheet: every level drawn small in one PNG grid, with its one-based number and its
// rating, the screen's top button band and bottom advert strip shaded, for review by eye.
#include <string>
#include <vector>

#include "content/LevelData.h"

namespace qs::author {

struct SheetEntry {
    LevelData level;
    double rating = 0;
};

// Entries in order: the first is one-based level 1. Levels 9, 19, 29 ... are marked hard.
bool drawSheet(const std::vector<SheetEntry>& entries, const std::string& pngPath, std::string* error);

}  // namespace qs::author
