// Damaged, missing and unwritable store files: each load says in one log line what it used,
// never crashes, and the next write leaves a clean store and a good backup.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include <unistd.h>

#include "support/TempDir.h"
#include "runtime/prefs/FilePrefs.h"
#include "runtime/prefs/PrefsCodec.h"

namespace qs {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Values = std::map<std::string, int>;
using Entries = std::vector<std::pair<std::string, int>>;

Entries entries(const Values& v) { return {v.begin(), v.end()}; }

void putU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A file whose header and checksum are right around a payload that lies about its sizes.
Bytes withValidChecksum(Bytes payload) {
    Bytes file = {'Q', 'S', 'P', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putU32(file, 4, kPrefsVersion);
    putU32(file, 8, static_cast<std::uint32_t>(payload.size()));
    putU32(file, 12, crc32(payload.data(), payload.size()));
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

struct Damage {
    const char* name;
    std::function<Bytes(Bytes)> apply;  // from the good file's bytes
    const char* why;                    // part of the reason the log line must give
};

const Damage kDamages[] = {
    {"Empty", [](Bytes) { return Bytes{}; }, "empty"},
    {"CutInMagic", [](Bytes b) { return Bytes(b.begin(), b.begin() + 1); }, "truncated header"},
    {"CutInHeader", [](Bytes b) { return Bytes(b.begin(), b.begin() + 15); }, "truncated header"},
    {"HeaderOnly", [](Bytes b) { return Bytes(b.begin(), b.begin() + 16); }, "length"},
    {"CutInPayload", [](Bytes b) { return Bytes(b.begin(), b.begin() + 23); }, "length"},
    {"LastByteMissing", [](Bytes b) { b.pop_back(); return b; }, "length"},
    {"TrailingBytes", [](Bytes b) { b.insert(b.end(), {1, 2, 3}); return b; }, "length"},
    {"RandomBytes",
     [](Bytes b) {
         std::mt19937 rng(17);
         for (auto& byte : b) byte = static_cast<std::uint8_t>(rng());
         return b;
     },
     "magic"},
    {"WrongMagic", [](Bytes b) { b[0] = 'X'; return b; }, "magic"},
    {"WrongVersion", [](Bytes b) { putU32(b, 4, kPrefsVersion + 1); return b; }, "version 2"},
    {"FlippedPayloadBit", [](Bytes b) { b[b.size() - 2] ^= 0x10; return b; }, "checksum"},
    {"HugeLength", [](Bytes b) { putU32(b, 8, 0xFFFFFFF0u); return b; }, "length"},
    {"HugeCountValidChecksum", [](Bytes) { return withValidChecksum({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}); },
     "count"},
    {"HugeKeyLengthValidChecksum",
     [](Bytes) { return withValidChecksum({1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 'k', 1, 2, 3, 4}); }, "overruns"},
    {"DuplicateKeyValidChecksum",
     [](Bytes) {
         return withValidChecksum({2, 0, 0, 0, 1, 0, 0, 0, 'k', 1, 0, 0, 0, 1, 0, 0, 0, 'k', 2, 0, 0, 0});
     },
     "order"},
};

// Printed by name rather than as the struct's bytes, which differ from build to build.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedStore : public ::testing::TestWithParam<std::tuple<Damage, bool>> {
protected:
    std::vector<std::string> log_;
    FilePrefs::Logger logger() {
        return [this](const std::string& line) { log_.push_back(line); };
    }
};

// With a good backup the store falls back to it; without one it starts empty. Either way the
// next writes give a clean store, and the damaged file never becomes the backup.
TEST_P(DamagedStore, LoadsBackupOrEmptyThenRecoversOnWrite) {
    const auto& [damage, keepBackup] = GetParam();
    test::TempDir dir;
    const std::string store = dir.file("prefs.bin");
    {
        FilePrefs prefs(store);
        prefs.setInt("a", 1);
        prefs.setInt("b", 2);  // the backup now holds {a:1}
    }
    if (!keepBackup) {
        ASSERT_EQ(::unlink(FilePrefs(store).backupPath().c_str()), 0);
    }
    test::writeBytes(store, damage.apply(test::readBytes(store)));

    const Values before = keepBackup ? Values{{"a", 1}} : Values{};
    FilePrefs prefs(store, logger());
    EXPECT_EQ(prefs.all(), entries(before));
    ASSERT_EQ(log_.size(), 1u);
    const std::string& line = log_[0];
    EXPECT_EQ(line.rfind("prefs: store damaged (", 0), 0u) << line;
    EXPECT_NE(line.find(damage.why), std::string::npos) << line;
    const std::string ending = keepBackup ? "), loaded backup " + prefs.backupPath() : "), no backup, starting empty";
    EXPECT_TRUE(line.size() > ending.size() && line.substr(line.size() - ending.size()) == ending) << line;

    // The damaged file must not become the backup: the old backup, if any, stays.
    prefs.setInt("c", 3);
    if (keepBackup) {
        const DecodedPrefs backup = decodePrefs(test::readBytes(prefs.backupPath()));
        EXPECT_TRUE(backup.ok) << backup.error;
        EXPECT_EQ(backup.values, before);
    } else {
        EXPECT_FALSE(std::filesystem::exists(prefs.backupPath()));
    }
    prefs.setInt("d", 4);
    Values after = before;
    after["c"] = 3;
    after["d"] = 4;
    log_.clear();
    FilePrefs reopened(store, logger());
    EXPECT_EQ(reopened.all(), entries(after));
    ASSERT_FALSE(log_.empty());
    EXPECT_EQ(log_.front(), "prefs: loaded " + store);  // then a line that `prefs` is open too

    const DecodedPrefs backup = decodePrefs(test::readBytes(reopened.backupPath()));
    EXPECT_TRUE(backup.ok) << backup.error;
    after.erase("d");
    EXPECT_EQ(backup.values, after);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStore, ::testing::Combine(::testing::ValuesIn(kDamages), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_WithBackup" : "_NoBackup");
                         });

TEST(FilePrefs, OversizedFileIsRefusedUnread) {
    test::TempDir dir;
    const std::string store = dir.file("prefs.bin");
    {
        FilePrefs prefs(store);
        prefs.setInt("a", 1);
    }
    ASSERT_EQ(::truncate(store.c_str(), FilePrefs::kMaxFileBytes + 1), 0);  // sparse, costs no disk
    std::vector<std::string> log;
    FilePrefs prefs(store, [&](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(prefs.all().empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("prefs: store damaged (file too large", 0), 0u) << log[0];
}

// Which file a load uses when the store is missing or both files are bad.
TEST(FilePrefs, LoadOrderWhenStoreIsMissingOrBothAreBad) {
    struct Case {
        const char* name;
        bool storeDamaged;  // otherwise missing
        bool backupDamaged;  // otherwise good
        const char* linePrefix;
        Values values;
    };
    const Case cases[] = {
        {"missing store, good backup", false, false, "prefs: no store, loaded backup ", {{"a", 1}}},
        {"missing store, damaged backup", false, true, "prefs: no store, backup damaged (checksum mismatch), starting empty", {}},
        {"both damaged", true, true,
         "prefs: store damaged (checksum mismatch), backup damaged (checksum mismatch), starting empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string store = dir.file("prefs.bin");
        std::string backupPath;
        {
            FilePrefs prefs(store);
            prefs.setInt("a", 1);
            prefs.setInt("b", 2);
            backupPath = prefs.backupPath();
        }
        auto corrupt = [](const std::string& path) {
            Bytes b = test::readBytes(path);
            b.back() ^= 1;
            test::writeBytes(path, b);
        };
        if (c.storeDamaged) corrupt(store); else ::unlink(store.c_str());
        if (c.backupDamaged) corrupt(backupPath);

        std::vector<std::string> log;
        FilePrefs prefs(store, [&](const std::string& line) { log.push_back(line); });
        EXPECT_EQ(prefs.all(), entries(c.values));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind(c.linePrefix, 0), 0u) << log[0];
    }
}

// A store that cannot be written keeps working in memory, says so once, and resumes writing
// (with everything set meanwhile) as soon as it can.
TEST(FilePrefs, FailedWritesAreReportedOnceAndCaughtUpLater) {
    test::TempDir dir;
    const std::string folder = dir.file("later");
    const std::string store = folder + "/prefs.bin";
    std::vector<std::string> log;
    FilePrefs prefs(store, [&](const std::string& line) { log.push_back(line); });
    prefs.setInt("a", 1);
    prefs.setInt("b", 2);
    prefs.setInt("b", 2);
    EXPECT_EQ(prefs.getInt("a", 0), 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "prefs: no store, fresh install");
    EXPECT_EQ(log[1].rfind("prefs: write failed (cannot create " + store + ".tmp", 0), 0u) << log[1];

    std::filesystem::create_directory(folder);
    prefs.setInt("b", 2);  // unchanged, but not yet on disk
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[2], "prefs: writes to " + store + " work again");

    FilePrefs reopened(store);
    EXPECT_EQ(reopened.all(), (Entries{{"a", 1}, {"b", 2}}));
}

}  // namespace
}  // namespace qs
