#pragma once

#include <cstddef>
#include <string>

namespace qs {

// Whole-file reading through the C library rather than file streams: the streams' locale
// machinery is most of a hundred kilobytes in the web build.
enum class FileRead { Ok, Missing, TooLarge, Unreadable };

// Reads the regular file at `path` into `out` (bytes as they are). A path that is not a regular
// file is `Missing`; one over `limit` bytes is `TooLarge` and is not read.
FileRead readFile(const std::string& path, std::size_t limit, std::string& out);

}  // namespace qs
