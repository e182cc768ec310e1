/*
 * Drives the settings panel against a preference store, in memory or on disk, and checks that its
 * indicators, its own bools, the stored values and the audio volume agree where they should. The
 * in-memory tests build a world first and then a panel on its engine, since the panel takes its
 * starting state from the store when it is shown. Toggles then act on the state the panel holds,
 * and only hiding and showing it again makes it reread the store. The last test swaps in a file
 * store and rebuilds everything to imitate a restart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "flow/GlobalConstant.h"
#include "flow/PrefKeys.h"
#include "flow/Settings.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/statics.h"
#include "runtime/device/HeadlessDevice.h"
#include "runtime/prefs/FilePrefs.h"
#include "runtime/prefs/MemoryPrefs.h"

namespace qs {
namespace {

// The settings panel as the level scene holds it: the panel object with its four indicators.
struct Panel {
    explicit Panel(Engine& e) : engine(e) {
        // The component is added before its four indicator fields are filled, so the whole set-up
        // sits inside one build scope that ends with the constructor.
        Engine::BuildScope build(e);
        root = &e.create("SettingsPanel");
        settings = &root->add<Settings>();
        settings->SoundOn = &e.create("SoundOn", root);
        settings->Soundoff = &e.create("Soundoff", root);
        settings->VibrationOn = &e.create("VibrationOn", root);
        settings->Vibrationoff = &e.create("Vibrationoff", root);
    }
    // "S" sound on, "s" off, "V"/"v" likewise, from the indicators and the panel's bools.
    std::string shown() const {
        // A letter is upper case only when the on object shows and the off object does not. Both
        // showing would give 's', and the checks below then fail, because the two must be
        // opposites.
        std::string out;
        out += settings->SoundOn->activeSelf() && !settings->Soundoff->activeSelf() ? 'S' : 's';
        out += settings->VibrationOn->activeSelf() && !settings->Vibrationoff->activeSelf() ? 'V' : 'v';
        EXPECT_EQ(settings->SoundOn->activeSelf(), !settings->Soundoff->activeSelf());
        EXPECT_EQ(settings->VibrationOn->activeSelf(), !settings->Vibrationoff->activeSelf());
        EXPECT_EQ(settings->onceforsound, out[0] == 'S');
        EXPECT_EQ(settings->onceforVibraiton, out[1] == 'V');
        return out;
    }
    // Hiding first makes the showing a real change of state, which is what gets the store read
    // again.
    void reopen() {
        root->setActive(false);
        root->setActive(true);
    }
    Engine& engine;
    SceneObject* root = nullptr;
    Settings* settings = nullptr;
};

struct World {
    World() {
        // Statics outlive a test, and one test assigns PrivacyPolicyUrl, so the reset comes before
        // anything else is set up.
        resetProcessStatics();
        engine.setPrefs(&prefs);
        engine.setDevice(&device);
    }
    // Store and device are declared before the engine that is given their addresses: members are
    // destroyed in reverse order, so both outlive it.
    MemoryPrefs prefs;
    HeadlessDevice device;
    Engine engine;
};

TEST(Settings, FreshInstallShowsBothSwitchesOnAndStatusKeysNeedExactlyTen) {
    World w;
    // Nothing is stored yet, so these ones are the defaults for missing keys.
    EXPECT_EQ(GlobalConstant::IsSoundOn(w.prefs), 1);
    EXPECT_EQ(GlobalConstant::IsVibrationOn(w.prefs), 1);
    EXPECT_EQ(GlobalConstant::QuillstrokeMode, "QuillstrokeMode");
    Panel p(w.engine);
    EXPECT_EQ(p.shown(), "SV");
    EXPECT_EQ(w.engine.audio().volume, 1.0f);
    EXPECT_TRUE(w.prefs.all().empty());  // showing the panel writes nothing
    // A status is set at 10 alone: 11 rules out a threshold, and 1, which means on for sound, does
    // not count here.
    for (auto [stored, set] : {std::pair{10, true}, {1, false}, {0, false}, {11, false}, {-10, false}})
        EXPECT_EQ(PrefKeys::isStatusSet(stored), set) << stored;
    EXPECT_EQ(PrefKeys::SkinUnlocked(3), "SkinUnlocked3");
    EXPECT_EQ(PrefKeys::BgSkinUnlocked(12), "bgSkinUnlocked12");
    EXPECT_EQ(PrefKeys::ClaimStatus(2), "claimstt2");
}

TEST(Settings, TogglesWriteTheStoreAndSoundAlsoSetsTheVolume) {
    World w;
    Panel p(w.engine);
    struct Step {
        void (Settings::*press)();
        const char* shown;
        int sound, vibration;
        float volume;
    };
    // The rows build on each other: soundOff in the fourth leaves volume 0 with sound still stored
    // as 1, and that 0 lasts through the vibration toggle until soundOn.
    const Step steps[] = {
        {&Settings::SoundONOFf, "sV", 0, 1, 0.0f},
        {&Settings::VibrationOnOFF, "sv", 0, 0, 0.0f},  // vibration leaves the volume alone
        {&Settings::SoundONOFf, "Sv", 1, 0, 1.0f},
        {&Settings::soundOff, "Sv", 1, 0, 0.0f},  // volume only: no store, no indicators
        {&Settings::VibrationOnOFF, "SV", 1, 1, 0.0f},
        {&Settings::soundOn, "SV", 1, 1, 1.0f},
    };
    for (const Step& s : steps) {
        (p.settings->*s.press)();
        EXPECT_EQ(p.shown(), s.shown);
        EXPECT_EQ(GlobalConstant::IsSoundOn(w.prefs), s.sound);
        EXPECT_EQ(GlobalConstant::IsVibrationOn(w.prefs), s.vibration);
        EXPECT_EQ(w.engine.audio().volume, s.volume);
    }
}

TEST(Settings, PanelRereadsTheStoreOnEnableAndTogglesFromItsOwnView) {
    World w;
    Panel p(w.engine);
    // Changed elsewhere while the panel is open: the panel still believes "on", so its toggle
    // turns sound off (stores 0) rather than on.
    w.prefs.setInt("isSoundon", 0);
    p.settings->SoundONOFf();
    // With -1 as the default, a missing key would fail here instead of passing for 0.
    EXPECT_EQ(w.prefs.getInt("isSoundon", -1), 0);
    w.prefs.setInt("isvibrationon", 0);
    p.reopen();
    EXPECT_EQ(p.shown(), "sv");
    // Only exactly 1 counts as on.
    w.prefs.setInt("isSoundon", 2);
    p.reopen();
    // A plain non-zero test would give "Sv" for the stored 2.
    EXPECT_EQ(p.shown(), "sv");
}

TEST(Settings, PrivacyPolicyOpensTheConfiguredAddressOnly) {
    World w;
    Panel p(w.engine);
    p.settings->PrivacyPolicy();
    EXPECT_TRUE(w.device.openedUrls().empty());
    EXPECT_TRUE(w.engine.log().contains("no privacy-policy address configured"));
    GlobalConstant::PrivacyPolicyUrl = "javascript:alert(1)";
    p.settings->PrivacyPolicy();
    EXPECT_TRUE(w.device.openedUrls().empty());
    EXPECT_TRUE(w.engine.log().contains("privacy-policy address refused"));
    GlobalConstant::PrivacyPolicyUrl = "https://example.org/privacy";
    p.settings->PrivacyPolicy();
    // Opened addresses accumulate, so a list of exactly one also confirms that the two earlier
    // calls opened nothing.
    EXPECT_EQ(w.device.openedUrls(), std::vector<std::string>{"https://example.org/privacy"});
}

TEST(Settings, TogglesSurviveARestartOfTheProcess) {
    std::string dir = (std::filesystem::temp_directory_path() / "qs-settings-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own buffer, and the store
    // path can only be built afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string store = dir + "/prefs.bin";
    {
        resetProcessStatics();
        FilePrefs prefs(store);
        Engine engine;
        engine.setPrefs(&prefs);
        Panel p(engine);
        p.settings->SoundONOFf();
        p.settings->VibrationOnOFF();
        EXPECT_EQ(p.shown(), "sv");
    }
    {
        resetProcessStatics();
        FilePrefs prefs(store);
        Engine engine;
        engine.setPrefs(&prefs);
        // Read before the panel exists, so these values can only come from the file.
        EXPECT_EQ(GlobalConstant::IsSoundOn(prefs), 0);
        EXPECT_EQ(GlobalConstant::IsVibrationOn(prefs), 0);
        Panel p(engine);
        EXPECT_EQ(p.shown(), "sv");
        p.settings->SoundONOFf();
    }
    {
        // No engine or panel this time: the file alone must hold the sound switched back on and
        // the vibration still off.
        FilePrefs prefs(store);
        EXPECT_EQ(GlobalConstant::IsSoundOn(prefs), 1);
        EXPECT_EQ(GlobalConstant::IsVibrationOn(prefs), 0);
    }
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so clean-up cannot fail
    // the test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace qs
