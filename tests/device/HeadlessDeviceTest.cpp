/*
 * Checks the headless device and haptics, which record requests so that a test can read them back.
 * Addresses go through openUrl or the privacy-policy setting; accepted ones collect in openedUrls,
 * and refusals show up as log lines or as a returned reason. The policy setting is process-wide,
 * so the test that changes it also clears it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "flow/GlobalConstant.h"
#include "runtime/device/HeadlessDevice.h"
#include "runtime/device/HeadlessHaptics.h"

namespace qs {
namespace {

TEST(HeadlessDevice, OpensOnlyHttpAndHttpsAddresses) {
    // Refusal covers more than the scheme: an address with no host after the slashes, or with a
    // space or line break in it, fails too, while an upper-case scheme passes.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/privacy", true}, {"http://example.org", true}, {"HTTPS://Example.org", true},
        {"javascript:alert(1)", false},        {"file:///etc/passwd", false}, {"https://", false},
        {"https:///path", false},              {"https://a b", false},        {"https://a\nb", false},
        {"", false},                           {"ftp://example.org", false},
    };
    std::vector<std::string> logged;
    HeadlessDevice d([&](const std::string& l) { logged.push_back(l); });
    std::vector<std::string> expectedOpened;
    for (auto [url, ok] : cases) {
        EXPECT_EQ(d.openUrl(url), ok) << url;
        if (ok) expectedOpened.push_back(url);
    }
    EXPECT_EQ(d.openedUrls(), expectedOpened);
    // Eleven cases less three opened leaves eight lines, so a refusal that logged nothing would
    // show here.
    EXPECT_EQ(logged.size(), std::size(cases) - expectedOpened.size());  // one line per refusal
}

// The privacy setting names a page shipped with the game or an outside address; only plain page
// names are pages, and the page the build names is shipped.
TEST(HeadlessDevice, PrivacyPolicyOpensTheShippedPageOrAnAddress) {
    HeadlessDevice d;
    const std::pair<const char*, const char*> cases[] = {
        {"privacy.html", ""},
        {"https://example.org/privacy", ""},
        {"../secret.html", "privacy-policy address refused: ../secret.html"},
        {"privacy.txt", "privacy-policy address refused: privacy.txt"},
        {"", "no privacy-policy address configured"},
    };
    // An empty result means the policy was opened; otherwise the text gives the reason.
    for (auto [setting, why] : cases) {
        GlobalConstant::PrivacyPolicyUrl = setting;
        EXPECT_EQ(GlobalConstant::OpenPrivacyPolicy(d), why) << setting;
    }
    // One device serves all five cases, so this also proves that the three refusals opened
    // nothing. A shipped page is recorded with a "page:" prefix, an outside address as given.
    EXPECT_EQ(d.openedUrls(), (std::vector<std::string>{"page:privacy.html", "https://example.org/privacy"}));
    GlobalConstant::PrivacyPolicyUrl.clear();

    std::ifstream in(QS_SOURCE_DIR "/content/build_settings.json");
    const std::string shipped = nlohmann::json::parse(in).value("privacyPolicyUrl", "");
    // Stops here on a bad name, before it is joined to the pages folder.
    ASSERT_TRUE(Device::isShippedPageName(shipped)) << shipped;
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(QS_SOURCE_DIR "/content/pages") / shipped));
}

TEST(HeadlessDevice, SettableFactsAbsentBridgeAndCountedPulses) {
    std::vector<std::string> logged;
    HeadlessDevice d([&](const std::string& l) { logged.push_back(l); });
    d.setProcessorCount(8);
    d.setAvailableMemoryBytes(201ll * 1048576);
    d.setKeepScreenAwake(true);
    EXPECT_EQ(d.processorCount(), 8);
    EXPECT_EQ(d.availableMemoryBytes(), 210763776ll);
    EXPECT_TRUE(d.keepScreenAwake());
    EXPECT_FALSE(d.hasClass("android.app.ActivityManager"));
    EXPECT_FALSE(d.callStatic("android.app.ActivityManager", "getMemoryInfo", {}));
    // Comparing the whole log shows that only callStatic wrote a line; the setters and hasClass
    // stay silent.
    EXPECT_EQ(logged, std::vector<std::string>{"device: no OS class android.app.ActivityManager; getMemoryInfo skipped"});

    HeadlessHaptics h;
    int heard = 0;
    h.setListener([&] { ++heard; });
    h.warningPulse();
    h.warningPulse();
    EXPECT_EQ(h.pulses(), 2);
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace qs
