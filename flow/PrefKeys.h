#pragma once
// Every key the game keeps in the preference store, with the default its readers use. All values
// are ints. A status key is set only when it holds exactly StatusSet; anything else, a missing
// key included, is unset. Run-time keys are a prefix followed directly by the decimal index.
#include <string>

#include "platform/prefs.h"

namespace qs::PrefKeys {

inline constexpr const char* Level = "level";                // zero-based current level
inline constexpr int LevelDefault = 0;
inline constexpr const char* HighestLevel = "highestLevel";  // highest zero-based level reached
inline constexpr const char* LevelCheck = "levelCheck";      // hard-level marker cadence
inline constexpr int LevelCheckDefault = 9;
inline constexpr const char* IsSoundOn = "isSoundon";        // 1 on, 0 off
inline constexpr const char* IsVibrationOn = "isvibrationon";  // 1 on, 0 off
inline constexpr int SwitchDefault = 1;
inline constexpr const char* SelectedSkin = "SelectedSkin";  // index of the selected line skin
inline constexpr const char* BgSkin = "bgSkin";              // index of the selected background
inline constexpr int SelectionDefault = 0;
inline constexpr const char* FirstTime = "firtime";          // line-skin shop initialised: 1
inline constexpr const char* FirstTimeBg = "firtimebg";      // background shop initialised: 1
inline constexpr int FirstTimeDefault = 0;

inline constexpr int StatusSet = 10;
inline constexpr int StatusDefault = 0;
inline bool isStatusSet(int stored) { return stored == StatusSet; }

inline std::string SkinUnlocked(int index) { return "SkinUnlocked" + std::to_string(index); }
inline std::string BgSkinUnlocked(int index) { return "bgSkinUnlocked" + std::to_string(index); }
// Best stars (1 to 3) won on a zero-based level; missing or 0 when it was never won.
inline std::string LevelStars(int level) { return "levelStars" + std::to_string(level); }
// Written by both shops with their own button indices, so they share keys; never read.
inline std::string ClaimStatus(int index) { return "claimstt" + std::to_string(index); }

// Progress only rises when two copies of the game share a store: the level, the highest level,
// the hard-level cadence, the best stars, unlocks, claims and the shops' first-start marks.
// Switches and selections are last writer wins.
inline PrefMerge mergeOf(const std::string& key) {
    for (const char* k : {Level, HighestLevel, LevelCheck, FirstTime, FirstTimeBg})
        if (key == k) return PrefMerge::NeverLower;
    for (const char* prefix : {"SkinUnlocked", "bgSkinUnlocked", "claimstt", "levelStars"})
        if (key.rfind(prefix, 0) == 0) return PrefMerge::NeverLower;
    return PrefMerge::LastWriter;
}

}  // namespace qs::PrefKeys
