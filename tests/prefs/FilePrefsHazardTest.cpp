// A store the process cannot read is left alone, temporary names never follow a planted link,
// and a backup that cannot be refreshed is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/prefs/FilePrefs.h"
#include "support/TempDir.h"

namespace qs {
namespace {

using Entries = std::vector<std::pair<std::string, int>>;
namespace fs = std::filesystem;

// The logger captures this, so the object must stay in place and outlive any FilePrefs that logs
// through it.
struct Logged {
    std::vector<std::string> lines;
    FilePrefs::Logger logger() {
        return [this](const std::string& l) { lines.push_back(l); };
    }
};

// The second write also leaves a backup, holding only SelectedSkin = 3.
void makeStore(const std::string& path) {
    FilePrefs prefs(path);
    prefs.setInt("SelectedSkin", 3);
    prefs.setInt("level", 7);
}

// Ways a good store becomes one the process cannot open. Permissions do not stop root, so that
// case runs only for other users; a loop of links stops everyone.
struct Unreadable {
    const char* name;
    // Returns false when the state could not be set up, and the test then skips the case.
    bool (*apply)(const std::string& store);
};
const Unreadable kUnreadable[] = {
    {"permission denied",
     [](const std::string& store) { return ::geteuid() != 0 && ::chmod(store.c_str(), 0) == 0; }},
    {"link loop",
     [](const std::string& store) {
         // The good store is kept under another name so the test can put it back; the link left in
         // its place points at itself, so opening it fails with ELOOP.
         const std::string aside = store + ".aside";
         return ::rename(store.c_str(), aside.c_str()) == 0 && ::symlink(store.c_str(), store.c_str()) == 0;
     }},
};

TEST(FilePrefsUnreadable, KeepsChangesInMemoryAndNeverWritesOverTheStore) {
    for (const Unreadable& u : kUnreadable) {
        SCOPED_TRACE(u.name);
        test::TempDir dir;
        const std::string store = dir.file("prefs.bin");
        makeStore(store);
        // Removed first, so a backup found at the end could only have come from the writes under
        // test.
        const std::string backup = dir.file("prefs.bak");
        ::unlink(backup.c_str());
        if (!u.apply(store)) {
            std::printf("skipped case: %s\n", u.name);
            continue;
        }
        // lstat looks at the link itself; stat would fail on the loop.
        struct stat before {};
        ASSERT_EQ(::lstat(store.c_str(), &before), 0);

        Logged log;
        {
            // The inner scope destroys the store object before the checks, so they cover its
            // destructor too.
            FilePrefs prefs(store, log.logger());
            prefs.setInt("level", 1);
            prefs.setInt("coins", 5);
            prefs.deleteKey("coins");
            EXPECT_EQ(prefs.getInt("level", 0), 1);
        }
        ASSERT_EQ(log.lines.size(), 1u) << log.lines.back();
        EXPECT_NE(log.lines[0].find("store cannot be read"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("kept in memory only"), std::string::npos) << log.lines[0];

        struct stat after {};
        ASSERT_EQ(::lstat(store.c_str(), &after), 0);
        // A file renamed over the store would have another inode; a write in place would normally
        // move the modification time.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        // symlink_status does not follow links, so even a broken link left at the name would count
        // as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(store + ".tmp")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(backup)));

        ::chmod(store.c_str(), 0600);
        // Only the link loop case needs this: the rename replaces the link with the original file.
        // For the permission case the chmod above is enough.
        if (fs::is_symlink(store)) fs::rename(store + ".aside", store);
        EXPECT_EQ(FilePrefs(store).all(), (Entries{{"SelectedSkin", 3}, {"level", 7}}));
    }
}

// An unreadable backup may hold the only good copy; a store written now would hide it.
TEST(FilePrefsUnreadable, AnUnreadableBackupBehindAMissingStoreIsNotHidden) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.bin");
    const std::string backup = dir.file("prefs.bak");
    // A link to itself makes the backup unreadable rather than absent, which would count as a
    // fresh install and allow the write.
    ASSERT_EQ(::symlink(backup.c_str(), backup.c_str()), 0);
    Logged log;
    {
        FilePrefs prefs(store, log.logger());
        prefs.setInt("level", 2);
    }
    EXPECT_FALSE(fs::exists(store));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("prefs: no store, backup cannot be read (", 0), 0u) << log.lines[0];
}

// A link planted at a temporary name must not lead the write into the file it points at.
TEST(FilePrefsTemporary, APlantedLinkIsNotFollowed) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.bin");
    const std::string victim = dir.file("victim");
    dir.write("victim", "keep me");
    Logged log;
    FilePrefs prefs(store, log.logger());
    // Creates the store, so the next write has something to back up and needs both temporary
    // names.
    prefs.setInt("a", 1);
    // Any leftover is removed first, because symlink fails if the name is taken.
    for (const std::string& temp : {store + ".tmp", prefs.backupPath() + ".tmp"}) {
        ::unlink(temp.c_str());
        ASSERT_EQ(::symlink(victim.c_str(), temp.c_str()), 0);
    }
    prefs.setInt("a", 2);
    // A second write shows that the store still works once the links have been met.
    prefs.setInt("b", 3);
    auto bytes = test::readBytes(victim);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "keep me");
    EXPECT_EQ(FilePrefs(store).all(), (Entries{{"a", 2}, {"b", 3}}));
}

TEST(FilePrefsBackup, AFailedRefreshIsReportedOnceAndTheStoreStillWritten) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.bin");
    Logged log;
    FilePrefs prefs(store, log.logger());
    prefs.setInt("a", 1);
    // A folder with something in it blocks the backup's name, since rename cannot put a file over
    // a folder.
    fs::create_directories(prefs.backupPath() + "/in-the-way");
    prefs.setInt("a", 2);
    prefs.setInt("a", 3);
    // One line from the load and one from writing a = 2; the same failure while writing a = 3 adds
    // nothing.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].rfind("prefs: backup " + prefs.backupPath() + " cannot be refreshed (", 0), 0u)
        << log.lines[1];
    EXPECT_EQ(FilePrefs(store).getInt("a", 0), 3);

    fs::remove_all(prefs.backupPath());
    prefs.setInt("a", 4);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[2], "prefs: backup " + prefs.backupPath() + " refreshed again");
    // The backup takes the store as it was before the latest write, so it holds 3 while the store
    // holds 4.
    EXPECT_EQ(FilePrefs(prefs.backupPath()).getInt("a", 0), 3);
}

}  // namespace
}  // namespace qs
