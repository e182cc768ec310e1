// quillstroke-sim [options] SCRIPT: the whole game headless, driven by a script.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/sim/Simulator.h"

namespace {

// Turns the command line into a SimOptions and one script text, then hands both to a Simulator and
// exits with what its run returns. Bad arguments and an unreadable script file end with status 2
// before a Simulator exists, so callers can tell them from the 1 of a bad script line.
int usage() {
    std::cerr << "usage: quillstroke-sim [--data DIR] [--levels DIR] [--dt S] [--seed N]\n"
                 "                       [--remote FILE] [--remote-offline] SCRIPT\n"
                 "SCRIPT is a file, or - for standard input.\n"
                 "Advert lines set the stand-ins from then on (NETWORK mediation or direct):\n"
                 "  ad-fill NETWORK FORMAT RATE      share of the loads that fill, 0..1\n"
                 "  ad-latency NETWORK FORMAT S      seconds from a load to its answer, 0..3600\n"
                 "  ad-fail-loads NETWORK FORMAT N   the next N loads fail\n"
                 "  ad-fail-show NETWORK FORMAT [N]  the next N shows (default 1) fail\n"
                 "  ad-network NAME                  network name of mediation paid impressions\n"
                 "  mediation formats: interstitial rewarded appopen banner; direct: banner mrec\n"
                 "  collapsible interstitial rewarded; fill and latency also take all.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qs::SimOptions options;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it. For a trailing --data it returns false with
        // i unchanged, and the option falls through every test to usage().
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--data" && value(options.dataDir)) continue;
        if (a == "--levels" && value(options.levelsDir)) continue;
        if (a == "--remote" && value(options.remoteFile)) continue;
        if (a == "--remote-offline") {
            options.remoteOffline = true;
            continue;
        }
        if (a == "--dt" && value(v)) {
            char* end = nullptr;
            options.dt = std::strtof(v.c_str(), &end);
            // The negated range also rejects NaN, and empty text, which parses as 0. 0.5x stops at
            // x, so *end is nonzero.
            if (*end || !(options.dt > 0 && options.dt <= 1)) return usage();
            continue;
        }
        if (a == "--seed" && value(v)) {
            char* end = nullptr;
            // strtoull sets errno on overflow but never clears it, so an old ERANGE would reject a
            // good seed.
            errno = 0;
            options.seed = std::strtoull(v.c_str(), &end, 10);
            // Empty text would parse as 0, and -1 would wrap to the largest value instead of
            // failing.
            if (v.empty() || *end || errno == ERANGE || v[0] == '-') return usage();
            continue;
        }
        // A lone - counts as the script name; a second name reaches usage().
        if (!a.empty() && (a[0] != '-' || a == "-") && script.empty()) {
            script = a;
            continue;
        }
        return usage();
    }
    if (script.empty()) return usage();
    std::stringstream text;
    if (script == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(script);
        if (!in) {
            std::cerr << "quillstroke-sim: cannot read " << script << "\n";
            return 2;
        }
        text << in.rdbuf();
    }
    std::ios::sync_with_stdio(false);
    qs::Simulator sim(options, std::cout);
    return sim.run(text.str());
}
