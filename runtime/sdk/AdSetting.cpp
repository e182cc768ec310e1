#include "runtime/sdk/AdSetting.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "runtime/sdk/DirectAdsStandIn.h"
#include "runtime/sdk/MediationAdsStandIn.h"

namespace qs {

namespace {

constexpr double kMostSeconds = 3600;
// Small enough for readCount's cast to int to be exact, and it bounds the list of outcomes that
// fail-loads builds, one entry per load.
constexpr long long kMostCount = 1'000'000;
constexpr std::size_t kMostNameLength = 100;

struct MediationName {
    const char* word;
    MediationFormat format;
};
constexpr MediationName kMediation[] = {{"interstitial", MediationFormat::Interstitial},
                                        {"rewarded", MediationFormat::Rewarded},
                                        {"appopen", MediationFormat::AppOpen},
                                        {"banner", MediationFormat::Banner}};
constexpr const char* kDirect[] = {"banner", "mrec", "collapsible", "interstitial", "rewarded"};

// App open counts only for mediation, since the direct table has no such format.
bool fullScreen(bool direct, const std::string& f) {
    return f == "interstitial" || f == "rewarded" || (!direct && f == "appopen");
}

bool knownFormat(bool direct, const std::string& f) {
    if (direct) {
        for (const char* k : kDirect)
            if (f == k) return true;
        return false;
    }
    for (const MediationName& m : kMediation)
        if (f == m.word) return true;
    return false;
}

// Wording for the error message only. It is not built from the tables, so a format added there
// must be added here too.
std::string formatsOf(bool direct) {
    return direct ? "banner, mrec, collapsible, interstitial or rewarded" : "interstitial, rewarded, appopen or banner";
}

// The whole text must be a number: "0.5x" stops at the x and is refused. Empty text needs its own
// test because strtod then stops at the terminator, as it does after a good number. The isfinite
// test refuses "nan" and "inf", which strtod accepts. `out` is written even when the answer is
// false.
bool readNumber(const std::string& s, double lo, double hi, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == 0 && errno != ERANGE && std::isfinite(out) && out >= lo && out <= hi;
}

// Unlike readNumber, leaves `out` alone on failure. "2.5" is refused because strtoll stops at the
// point.
bool readCount(const std::string& s, int& out) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end != 0 || errno == ERANGE || v < 0 || v > kMostCount) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool isAdSetting(const std::string& name) {
    return name == "fill" || name == "latency" || name == "fail-loads" || name == "fail-show" || name == "network";
}

std::string parseAdSetting(const std::string& name, const std::vector<std::string>& args, AdSetting& out) {
    out = {};
    out.name = name;
    if (name == "network") {
        // Handled before the argument count is checked, because a name may be several words: "Big"
        // and "Net" become "Big Net". The length limit counts bytes, with the joining spaces.
        for (std::size_t i = 0; i < args.size(); ++i) out.networkName += (i ? " " : "") + args[i];
        if (out.networkName.empty() || out.networkName.size() > kMostNameLength)
            return "the name must be 1 to " + std::to_string(kMostNameLength) + " characters";
        return {};
    }
    if (!isAdSetting(name)) return "no advert setting " + name;
    const bool optionalCount = name == "fail-show";
    if (args.size() != 3 && !(optionalCount && args.size() == 2))
        return std::string("takes NETWORK FORMAT ") +
               (name == "fill" ? "RATE" : name == "latency" ? "SECONDS" : optionalCount ? "[N]" : "N");
    if (args[0] != "mediation" && args[0] != "direct")
        return "the network is mediation or direct (got " + args[0] + ")";
    out.direct = args[0] == "direct";
    out.format = args[1];
    // "all" is let through only for fill and latency; for the failure settings it falls to
    // knownFormat, which refuses it.
    const bool all = out.format == "all" && (name == "fill" || name == "latency");
    if (!all && !knownFormat(out.direct, out.format))
        return "the " + args[0] + " formats are " + formatsOf(out.direct) + " (got " + out.format + ")";
    if (name == "fill" && !readNumber(args[2], 0, 1, out.value))
        return "RATE must be a number from 0 to 1 (got " + args[2] + ")";
    if (name == "latency" && !readNumber(args[2], 0, kMostSeconds, out.value))
        return "SECONDS must be a number from 0 to 3600 (got " + args[2] + ")";
    if (name == "fail-loads" && !readCount(args[2], out.count))
        return "N must be a whole number from 0 to " + std::to_string(kMostCount) + " (got " + args[2] + ")";
    if (name == "fail-show") {
        if (!fullScreen(out.direct, out.format))
            return "only full-screen formats are shown (got " + out.format + ")";
        // The default when N is left out; a third argument overwrites it, and 0 is allowed.
        out.count = 1;
        if (args.size() == 3 && !readCount(args[2], out.count))
            return "N must be a whole number from 0 to " + std::to_string(kMostCount) + " (got " + args[2] + ")";
    }
    return {};
}

void applyAdSetting(const AdSetting& s, MediationAdsStandIn& mediation, DirectAdsStandIn& direct) {
    if (s.name == "network") {
        mediation.settings().networkName = s.networkName;
        return;
    }
    // Calls one of the two handlers for each matching table row: once for a named format, once per
    // row for "all", and not at all for an unknown one. The branches below then only say which
    // setter to use.
    auto each = [&s](auto&& onMediation, auto&& onDirect) {
        // With direct and "all", onDirect runs five times, from "banner" to "rewarded".
        if (s.direct) {
            for (const char* k : kDirect)
                if (s.format == "all" || s.format == k) onDirect(std::string(k));
        } else {
            for (const MediationName& m : kMediation)
                if (s.format == "all" || s.format == m.word) onMediation(m.format);
        }
    };
    if (s.name == "fill")
        each([&](MediationFormat f) { mediation.setFillRate(f, s.value); },
             [&](const std::string& k) { direct.setFillRate(k, s.value); });
    else if (s.name == "latency")
        each([&](MediationFormat f) { mediation.setLoadSeconds(f, s.value); },
             [&](const std::string& k) { direct.setLoadSeconds(k, s.value); });
    else if (s.name == "fail-loads")
        each([&](MediationFormat f) { mediation.scriptLoads(f, std::deque<bool>(static_cast<std::size_t>(s.count), false)); },
             [&](const std::string& k) { direct.scriptLoads(k, std::deque<bool>(static_cast<std::size_t>(s.count), false)); });
    else if (s.name == "fail-show")
        each([&](MediationFormat f) { mediation.failShows(f, s.count); },
             [&](const std::string& k) { direct.failShows(k, s.count); });
}

}  // namespace qs
