/*
 * Checks where the data folder for a game ends up and that it is really created, using the real
 * file system under a temporary directory. The first test points HOME and XDG_DATA_HOME at chosen
 * values through scoped overrides, so each case sees its own environment and the caller's is put
 * back afterwards. The second calls the folder maker directly and looks at its result and the
 * reason it gives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "support/TempDir.h"
#include "runtime/prefs/DataDir.h"

namespace qs {
namespace {

// Sets an environment variable for one scope and puts the old value back after it.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied at once, since the later setenv may invalidate the pointer getenv returned. A
        // variable that was unset leaves old_ empty, which the destructor tells apart from one set
        // to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1); else ::unsetenv(name);
    }
    ~EnvOverride() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    // Kept as a pointer, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgDataHomeElseHomeAndCreatesTheFolder) {
    test::TempDir home;
    const std::string xdg = home.file("xdg/data");
    struct Case {
        const char* name;
        std::optional<std::string> xdgDataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", xdg, xdg + "/some-game"},
        {"XDG_DATA_HOME unset", std::nullopt, home.path() + "/.local/share/some-game"},
        {"XDG_DATA_HOME relative, so ignored", std::string("relative/dir"), home.path() + "/.local/share/some-game"},
    };
    EnvOverride homeVar("HOME", home.path().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so each case starts from the original value; a null
        // value unsets the variable.
        EnvOverride xdgVar("XDG_DATA_HOME", c.xdgDataHome ? c.xdgDataHome->c_str() : nullptr);
        const std::string dir = defaultDataDir("some-game");
        EXPECT_EQ(dir, c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_EQ(prefsPathIn(dir), c.expected + "/prefs.bin");
    }
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

TEST(MakeDataDir, MakesAMissingFolderWithItsParentsAndRefusesAFile) {
    test::TempDir dir;
    std::string why;
    EXPECT_TRUE(makeDataDir(dir.file("a/b/c"), why));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
    EXPECT_TRUE(makeDataDir(dir.file("a/b/c"), why));  // already there
    dir.write("file", "x");
    EXPECT_FALSE(makeDataDir(dir.file("file"), why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(makeDataDir(dir.file("file/under"), why));
}

}  // namespace
}  // namespace qs
