#pragma once
// What the harnesses share: a property check that turns a broken promise into a finding, and a
// scratch folder of the process's own, removed when the run ends.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

#define QS_FUZZ_CHECK(cond)                                                                       \
    do {                                                                                          \
        if (!(cond)) {                                                                            \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__, #cond); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (0)

namespace qs::fuzz {

// A fresh folder under the temp folder (unique name, made once); stops the run when none can be made.
inline const std::string& scratchFolder() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "qs-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("fuzz: cannot make a scratch folder");
            std::exit(2);
        }
        return pattern;
    }();
    static const int removeAtExit = std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    (void)removeAtExit;
    return dir;
}

}  // namespace qs::fuzz
