#pragma once
// "o12" and the like, for names made in loops. Built by appending: the release build's optimiser
// warns (falsely) of overlapping copies in a literal-plus-temporary concatenation.
#include <string>

namespace qs::test {

inline std::string numbered(const char* prefix, int i) {
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

}  // namespace qs::test
