// The web preference store over local storage: write-through, reload, damage and refusals.
#include <gtest/gtest.h>

#include "backends/web/StoragePrefs.h"

namespace qs {
namespace {

struct FakeStorage : KeyValueStorage {
    std::map<std::string, std::string> entries;
    bool readable = true, writable = true;
    int writes = 0;
    bool readAll(const std::string& prefix, std::map<std::string, std::string>& out) override {
        if (!readable) return false;
        for (auto& [k, v] : entries)
            if (k.rfind(prefix, 0) == 0) out[k.substr(prefix.size())] = v;
        return true;
    }
    bool write(const std::string& name, const std::string& value) override {
        if (!writable) return false;
        ++writes;
        entries[name] = value;
        return true;
    }
    bool remove(const std::string& name) override {
        if (!writable) return false;
        entries.erase(name);
        return true;
    }
};

struct Prefs : ::testing::Test {
    FakeStorage storage;
    std::vector<std::string> log;
    StoragePrefs::Logger logger() {
        return [this](const std::string& l) { log.push_back(l); };
    }
};

TEST_F(Prefs, EverySetReachesStorageAtOnceAndAFreshStoreReadsItBack) {
    {
        StoragePrefs p(storage, logger());
        p.setInt("level", 3);
        EXPECT_EQ(storage.entries["quillstroke/level"], "3");
        p.setInt("level", 4);
        p.setInt("isSoundon", 0);
        p.setInt("weird key \xc3\xa9/\n", -2147483647 - 1);
        EXPECT_EQ(storage.writes, 4);
        p.deleteKey("isSoundon");
        EXPECT_FALSE(storage.entries.count("quillstroke/isSoundon"));
    }
    storage.entries["other-site-key"] = "x";  // not ours: ignored
    StoragePrefs again(storage, logger());
    EXPECT_EQ(again.getInt("level", 0), 4);
    EXPECT_FALSE(again.hasKey("isSoundon"));
    EXPECT_EQ(again.getInt("isSoundon", 1), 1);
    EXPECT_EQ(again.getInt("weird key \xc3\xa9/\n", 0), -2147483647 - 1);
    EXPECT_EQ(again.all().size(), 2u);
}

TEST_F(Prefs, DamagedValuesAreReportedOnceAndReadAsTheirDefault) {
    storage.entries = {{"quillstroke/level", "7"},
                       {"quillstroke/a", "12abc"},
                       {"quillstroke/b", ""},
                       {"quillstroke/c", "99999999999"},
                       {"quillstroke/d", " 5"}};
    StoragePrefs p(storage, logger());
    EXPECT_EQ(p.getInt("level", 0), 7);
    for (const char* k : {"a", "b", "c", "d"}) EXPECT_EQ(p.getInt(k, -1), -1) << k;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("4 damaged"), std::string::npos) << log[0];
}

TEST_F(Prefs, RefusedStorageKeepsValuesForTheSessionAndSaysSoOnce) {
    storage.readable = false;
    storage.writable = false;
    StoragePrefs p(storage, logger());
    EXPECT_EQ(log.size(), 1u);  // cannot be read
    p.setInt("level", 2);
    p.setInt("level", 3);
    EXPECT_EQ(p.getInt("level", 0), 3);
    EXPECT_EQ(log.size(), 2u);  // one line for the refused writes
    storage.writable = true;
    p.setInt("level", 5);
    EXPECT_EQ(storage.entries["quillstroke/level"], "5");
}

TEST(StoragePrefsParse, AcceptsOnlyWholeIntsInRange) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {{"0", true, 0},           {"-12", true, -12},      {"2147483647", true, 2147483647},
                          {"-2147483648", true, -2147483647 - 1},          {"2147483648", false, 0},
                          {"", false, 0},           {"-", false, 0},         {"1.5", false, 0},
                          {"+3", false, 0},         {"3 ", false, 0},        {"0x10", false, 0}};
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(StoragePrefs::parseInt(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace qs
