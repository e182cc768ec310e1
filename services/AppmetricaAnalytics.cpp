/*
 * Builds the app-metrics payloads: a list of strings becomes nested JSON, and ad revenue becomes a
 * record with a currency and an ad type. Custom events pass through GetJsonFromParams(), which
 * escapes each element into a shared builder. Both revenue entry points fill a record and end in
 * report(), which adds the placement and sends it. When the service is absent, events and revenue
 * are dropped with a log line.
 */
#include "services/AppmetricaAnalytics.h"
#include "platform/engine.h"

#include <cctype>

namespace qs {

std::string AppmetricaAnalytics::builder_;

const char* analyticsTypeName(AnalyticsType type) {
    switch (type) {
        case AnalyticsType::Extras: return "Extras";
        case AnalyticsType::GameData: return "GameData";
        case AnalyticsType::AdsData: return "AdsData";
    }
    // Reached only by a value outside the enum, for example one made by a cast.
    return "Extras";
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII; 80 to BF are
    // continuation bytes and cannot start a sequence.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // E0 followed by less than A0 would be an overlong form of a two-byte character; the F0
        // limit below does the same for four bytes.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        // F4 followed by more than 8F would pass U+10FFFF, the last Unicode code point.
        if (c == 0xF4) hi = 0x8F;
    } else return 0;
    // Must come before the reads below, which would otherwise run past the end when a sequence is
    // cut off. E2 82 at the end of the text needs three bytes, so it gives 0.
    if (i + n > s.size()) return 0;
    if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

void appendEscaped(std::string& out, const std::string& s) {
    static const char* hex = "0123456789abcdef";
    // There is no step in the loop header: each branch advances i itself, by one byte or by a
    // whole sequence. A new branch must advance it too, or the loop never ends.
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20) {
            switch (c) {
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
            }
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (std::size_t n = utf8Length(s, i)) {
            out.append(s, i, n);
            i += n;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
}

std::string lowerCase(std::string s) {
    // std::tolower needs a value in the unsigned char range (or EOF); a plain char may be negative
    // for bytes above 7F.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

// Each element but the last opens an object with itself as the key, and the last becomes the
// innermost string. For a, b, c the loop writes {"a":{"b": and the tail adds "c" and n - 1 = 2
// closing braces. A single element gives just "a" in quotes, and no elements give empty text. The
// result is a copy, so the next build does not disturb it.
std::string AppmetricaAnalytics::GetJsonFromParams(const std::vector<std::string>& data) {
    builder_.clear();
    if (data.empty()) return builder_;
    const std::size_t n = data.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        builder_ += "{\"";
        appendEscaped(builder_, data[i]);
        builder_ += "\":";
    }
    builder_ += '"';
    appendEscaped(builder_, data[n - 1]);
    builder_ += '"';
    builder_.append(n - 1, '}');
    return builder_;
}

void AppmetricaAnalytics::ReportCustomEvent(Engine& engine, AnalyticsType type, const std::vector<std::string>& data) {
    if (IsNullOrEmpty(data)) return;
    AppMetricsService* s = engine.service<AppMetricsService>();
    if (!s) {
        engine.log(std::string("AppmetricaAnalytics: no app-metrics service; event dropped: ") + analyticsTypeName(type));
        return;
    }
    s->reportEvent(analyticsTypeName(type), GetJsonFromParams(data));
}

AppMetricsAdType AppmetricaAnalytics::GetAdType(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return AppMetricsAdType::Banner;
        case AdFormat::MREC: return AppMetricsAdType::Mrec;
        case AdFormat::Interstitial: return AppMetricsAdType::Interstitial;
        case AdFormat::Rewarded: return AppMetricsAdType::Rewarded;
        case AdFormat::NativeAd: return AppMetricsAdType::Native;
        // AppOpen, Collapsible, RewardedInter and None all end up here, and so would a format
        // added later without its own case.
        default: return AppMetricsAdType::Other;
    }
}

// Takes the record by value so it can set the placement on its own copy. With an empty placement,
// the record's field keeps its default.
void AppmetricaAnalytics::report(Engine& engine, AppMetricsAdRevenue revenue, const std::string& placement) {
    if (!placement.empty()) revenue.placement = lowerCase(placement);
    AppMetricsService* s = engine.service<AppMetricsService>();
    if (!s) {
        engine.log("AppmetricaAnalytics: no app-metrics service; revenue report dropped");
        return;
    }
    s->reportAdRevenue(revenue);
}

void AppmetricaAnalytics::ReportRevenue_Applovin(Engine& engine, const MaxImpressionData* maxAd, AdFormat format,
                                                 const std::string& PlacementName) {
    // A null record sends nothing and logs nothing, unlike a missing service.
    if (!maxAd) return;
    AppMetricsAdRevenue r;
    r.amount = maxAd->revenue;
    r.currency = "USD";
    r.adType = GetAdType(format);
    r.adNetwork = maxAd->networkName;
    r.adUnitId = maxAd->adUnitIdentifier;
    report(engine, std::move(r), PlacementName);
}

void AppmetricaAnalytics::ReportRevenue_Admob(Engine& engine, double revenue, AdFormat format, const std::string& adUnit,
                                              const std::string& PlacementName) {
    AppMetricsAdRevenue r;
    r.amount = revenue;
    r.currency = "USD";
    r.adType = GetAdType(format);
    // The network name is fixed because this entry point receives no impression record to take it
    // from.
    r.adNetwork = "Admob_Native";
    r.adUnitId = adUnit;
    report(engine, std::move(r), PlacementName);
}

}  // namespace qs
