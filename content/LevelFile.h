#pragma once
// Level files: one JSON file per figure in content/levels/. Reading never throws; a malformed or
// inconsistent file gives an error value naming the file and the field. Writing produces the
// same stable, pretty layout every time, so files written by the authoring tool diff cleanly.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/LevelData.h"

namespace qs {

// The one format version this build reads and writes.
inline constexpr int kLevelFormatVersion = 1;
// Level files are a few kilobytes; anything far bigger is not a level.
inline constexpr std::size_t kMaxLevelFileBytes = 4u << 20;
// A figure fills a screen about ten world units high; coordinates and radii far beyond that are
// mistakes, and keeping them small keeps every size derived from them finite and in range.
inline constexpr float kMaxLevelCoordinate = 1000;
inline constexpr float kMaxTubeRadius = 100;

struct LevelError {
    std::string file;   // file name only, e.g. "level03.json"
    std::string field;  // path of the field, e.g. "tubes[2].toStartFromOne[0].tube"; empty: the file
    std::string what;   // what is wrong with it
    // "level03.json: tubes[2].radius: must be above 0 (got -1)"
    std::string message() const;
};

struct LevelLoad {
    LevelData level;
    std::optional<LevelError> error;  // set when the file was rejected; `level` is then empty
    bool ok() const { return !error.has_value(); }
};

// Parses the text of a level file; `fileName` names it in messages and fills LevelData::file.
LevelLoad parseLevel(std::string_view text, const std::string& fileName);
// Reads and parses one file; messages name the file by its file name.
LevelLoad loadLevelFile(const std::string& path);

// The file text of a level: fixed key order, two-space indent, points and lists on one line.
std::string writeLevel(const LevelData& level);
// Writes the file through a temporary beside it, so a failed write leaves the old file whole.
// Returns false with a message in `error` when it could not.
bool saveLevelFile(const LevelData& level, const std::string& path, std::string* error);

struct LevelFolder {
    std::vector<LevelData> levels;   // every file that loaded (and stand-ins), in file-name order
    std::vector<LevelError> errors;  // one per file that did not (or one for the folder itself)
    std::vector<std::size_t> standIns;  // indices into levels of the stand-ins
    bool ok() const { return errors.empty(); }
};

// What takes the place of a file that does not load. The game keeps every place, so that the
// files after a damaged one keep their stored level numbers; the authoring tools leave it out.
enum class BadLevel {
    Leave,
    // A copy of the nearest good figure before it (after it, for the first), named after the
    // bad file and titled "stand-in for <file>". The tutorial is never copied.
    StandIn,
};

// Loads every *.json file of `dir` in file-name order. A bad file is reported in `errors`, never
// skipped in silence; a folder that is missing or holds no level file is an error too.
LevelFolder loadLevelFolder(const std::string& dir, BadLevel bad = BadLevel::Leave);

// loadLevelFolder a few files at a time, so the reading can be spread over frames. The folder is
// listed when the reader is made; readSome parses the next files, and finish gives what
// loadLevelFolder would have.
class LevelFolderReader {
public:
    explicit LevelFolderReader(const std::string& dir);
    // Parses up to `count` more files, and no further file once these have come to `byteLimit`
    // bytes (a file larger than that is still read alone); true once every file is parsed.
    bool readSome(std::size_t count, std::size_t byteLimit = SIZE_MAX);
    bool done() const { return next_ >= files_.size(); }
    std::size_t parsed() const { return next_; }
    std::size_t fileCount() const { return files_.size(); }
    // Parses what is left, places the stand-ins and hands the folder over (once).
    LevelFolder finish(BadLevel bad = BadLevel::Leave);

private:
    std::vector<std::string> files_;  // paths, in file-name order
    std::vector<std::optional<LevelData>> places_;
    std::size_t next_ = 0;
    LevelFolder folder_;
};

}  // namespace qs
