#pragma once
// Scripted headless play: runs the whole game at a fixed frame time and prints one JSON object
// per line. Tests, the level pipeline and QA replays depend on its script and output forms.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

namespace qs {

struct SimOptions {
    std::string dataDir;    // empty: a fresh temporary folder
    std::string levelsDir;  // empty: the shipped levels
    float dt = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    std::string remoteFile;
    bool remoteOffline = false;
};

class Simulator {
public:
    Simulator(SimOptions options, std::ostream& out);
    ~Simulator();
    // Runs a whole script; returns 0, or 1 after printing an error line for a bad script line.
    int run(const std::string& script);
    // Runs one script line (comments and blank lines do nothing); false on a bad line.
    bool runLine(const std::string& line);
    // Prints the closing line with the whole preference store.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qs
