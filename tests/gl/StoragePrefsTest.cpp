// The web preference store over local storage: write-through, reload, damage and refusals.
#include <gtest/gtest.h>

#include "backends/web/StoragePrefs.h"

namespace qs {
namespace {

// Storage held in a map, with switches for the two ways it can fail: readable governs readAll and
// read, writable governs write and remove. The writes counter counts successful writes only, not
// removals.
struct FakeStorage : KeyValueStorage {
    std::map<std::string, std::string> entries;
    std::vector<std::string> skipped;
    bool readable = true, writable = true;
    int writes = 0;
    // Hands out keys without the prefix, so "quillstroke/level" becomes "level", and passes over
    // names that lack it. False means the storage could not be read, which differs from true with
    // nothing found.
    bool readAll(const std::string& prefix, std::map<std::string, std::string>& out) override {
        if (!readable) return false;
        for (auto& [k, v] : entries)
            if (k.rfind(prefix, 0) == 0) out[k.substr(prefix.size())] = v;
        return true;
    }
    std::vector<std::string> skippedEntries() const override { return skipped; }
    // False covers both an absent entry and unreadable storage, so this result alone does not tell
    // a caller which it was.
    bool read(const std::string& name, std::string& out) override {
        const auto it = entries.find(name);
        if (!readable || it == entries.end()) return false;
        out = it->second;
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
        // The logger captures the fixture, so a store that uses it must not outlive the test.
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
        // The key holds a two-byte UTF-8 letter, a slash and a newline, and must come back
        // unchanged. The lowest int is spelled as a subtraction because 2147483648 does not fit in
        // an int.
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
    // Trailing letters, no text, a number too large for int, and a leading space. The default of
    // -1 would expose a value half parsed as 12 or 5, or one taken as 0.
    for (const char* k : {"a", "b", "c", "d"}) EXPECT_EQ(p.getInt(k, -1), -1) << k;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("4 damaged"), std::string::npos) << log[0];
}

TEST_F(Prefs, RefusedWritesKeepValuesForTheSessionAndSaySoOnce) {
    storage.writable = false;
    StoragePrefs p(storage, logger());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(p.keepsChanges());
    p.setInt("level", 2);
    p.setInt("level", 3);
    EXPECT_EQ(p.getInt("level", 0), 3);
    // The first line came from constructing the store. The two refused sets add one line between
    // them.
    EXPECT_EQ(log.size(), 2u);  // one line for the refused writes
    EXPECT_FALSE(p.keepsChanges());
    // A refusal is not final: the next set tries the storage again, and its success turns
    // keepsChanges back to true.
    storage.writable = true;
    p.setInt("level", 5);
    EXPECT_EQ(storage.entries["quillstroke/level"], "5");
    EXPECT_TRUE(p.keepsChanges());
}

// NeverLower does not forbid every decrease: a page may still lower a value it knows, as the end
// of the next test shows.
PrefMerge levelsRise(const std::string& key) {
    return key == "level" || key == "highestLevel" ? PrefMerge::NeverLower : PrefMerge::LastWriter;
}

// Two tabs of the game on one storage: a raise never writes below the other tab's progress, a
// tab follows the other's changes through the storage event, and its own choices still stand.
TEST_F(Prefs, TwoPagesOnOneStorageNeverUndoEachOthersProgress) {
    storage.entries = {{"quillstroke/highestLevel", "5"}, {"quillstroke/isSoundon", "1"}};
    StoragePrefs a(storage), b(storage);
    a.setMergeRule(levelsRise);
    b.setMergeRule(levelsRise);
    a.setInt("highestLevel", 7);  // no event reaches b: the write must merge by itself
    // b still holds 5, so for it 6 is a raise. The storage already has 7, so the higher value
    // stays there and b takes it over too.
    b.setInt("highestLevel", 6);
    EXPECT_EQ(storage.entries["quillstroke/highestLevel"], "7");
    EXPECT_EQ(b.getInt("highestLevel", 0), 7);

    const std::string off = "0", eight = "8", junk = "x";
    // The pointer carries the new stored text, and null stands for a removed entry. The unparsable
    // "x" leaves the 8 in place, and removing a level that b never had changes nothing.
    b.changedElsewhere("isSoundon", &off);
    b.changedElsewhere("highestLevel", &eight);
    b.changedElsewhere("highestLevel", &junk);
    b.changedElsewhere("level", nullptr);
    EXPECT_EQ(b.all(), (std::vector<std::pair<std::string, int>>{{"highestLevel", 8}, {"isSoundon", 0}}));

    b.setInt("level", 9);
    const std::string nine = "9";
    // The fake storage sends no events, so the test passes b's change on by hand.
    a.changedElsewhere("level", &nine);
    EXPECT_EQ(a.getInt("level", 0), 9);
    // a has seen the 9, so going to 3 is a real lowering and is written. The earlier 6 was
    // different: b meant to raise its outdated 5.
    a.setInt("level", 3);  // a's own lowering (a choice in the level grid) stands
    EXPECT_EQ(storage.entries["quillstroke/level"], "3");
}

// Storage that cannot be read may still hold the player's progress: it is never written.
TEST_F(Prefs, UnreadableStorageIsNeverWrittenOver) {
    storage.entries = {{"quillstroke/level", "7"}, {"quillstroke/SelectedSkin", "3"}};
    // writable stays true, so the zero writes below come from the store holding back and not from
    // the storage refusing.
    storage.readable = false;
    StoragePrefs p(storage, logger());
    p.setInt("level", 8);
    p.setInt("level", 9);
    p.deleteKey("SelectedSkin");
    EXPECT_EQ(p.getInt("level", 0), 9);
    // The deletion counts for this session only; the entry itself stays in storage, as the size of
    // 2 below shows.
    EXPECT_FALSE(p.hasKey("SelectedSkin"));
    EXPECT_EQ(storage.writes, 0);
    EXPECT_EQ(storage.entries.size(), 2u);
    EXPECT_EQ(storage.entries["quillstroke/level"], "7");
    EXPECT_EQ(log.size(), 1u) << log.back();
}

// One foreign or damaged entry costs only itself: every good entry loads and stays.
TEST_F(Prefs, AnEntryTheStorageCannotReadIsSkippedAndTheRestKept) {
    // One JSON value per line. The lone surrogate has no valid UTF-8 form and the last line is cut
    // off, so both are listed as unreadable; the skipped object supplies its own name, and the
    // blank line counts as nothing.
    StorageEntries read = decodeStorageEntries("[\"level\",\"7\"]\n"
                                               "[\"\\ud800x\",\"1\"]\n"
                                               "{\"skipped\":\"bad\\ufffd\"}\n"
                                               "\n"
                                               "[\"SelectedSkin\",\"3\"]\n"
                                               "[\"half\",");
    ASSERT_EQ(read.entries.size(), 2u);
    // Decoded keys carry no prefix, while the fake storage holds full names, so it is added back
    // here.
    for (auto& [k, v] : read.entries) storage.entries[StoragePrefs::kPrefix + k] = v;
    storage.skipped = read.skipped;
    EXPECT_EQ(read.skipped, (std::vector<std::string>{"(unreadable entry)", "bad\xef\xbf\xbd", "(unreadable entry)"}));

    StoragePrefs p(storage, logger());
    EXPECT_EQ(p.getInt("level", 0), 7);
    EXPECT_EQ(p.getInt("SelectedSkin", 0), 3);
    ASSERT_EQ(log.size(), 4u);  // one per skipped entry, then the summary
    EXPECT_NE(log[1].find("bad"), std::string::npos) << log[1];
    // Writing after a partial load must touch only its own key, so the level entry is checked
    // again.
    p.setInt("isSoundon", 1);
    EXPECT_EQ(storage.entries["quillstroke/level"], "7");
}

TEST(StorageEntries, OnlyAPairOfStringsIsAnEntry) {
    // In order: too few items, a number as value, too many items, a bare string, a skipped name
    // that is no string, a byte that is not valid UTF-8, and a broken literal. Each must leave
    // exactly one skipped mark, so no damage passes unreported.
    const char* rejected[] = {"[\"a\"]", "[\"a\",1]", "[\"a\",\"1\",\"2\"]", "\"a\"", "{\"skipped\":1}", "[\"a\",\"\xff\"]", "nul"};
    for (const char* line : rejected) {
        StorageEntries read = decodeStorageEntries(line);
        EXPECT_TRUE(read.entries.empty()) << line;
        EXPECT_EQ(read.skipped.size(), 1u) << line;
    }
    StorageEntries ok = decodeStorageEntries("[\"k\\n\\u00e9\",\"-2\"]");
    EXPECT_EQ(ok.entries.at("k\n\xc3\xa9"), "-2");
}

TEST(StoragePrefsParse, AcceptsOnlyWholeIntsInRange) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Both ends of the int range are accepted, and one past the top is refused instead of wrapping
    // round. A plus sign, a trailing space or a hex prefix is refused too, so a number has just
    // one accepted sign form.
    const Case cases[] = {{"0", true, 0},           {"-12", true, -12},      {"2147483647", true, 2147483647},
                          {"-2147483648", true, -2147483647 - 1},          {"2147483648", false, 0},
                          {"", false, 0},           {"-", false, 0},         {"1.5", false, 0},
                          {"+3", false, 0},         {"3 ", false, 0},        {"0x10", false, 0}};
    for (const Case& c : cases) {
        int v = 0;
        EXPECT_EQ(StoragePrefs::parseInt(c.text, v), c.ok) << c.text;
        // The output is compared only after success; what a failed parse leaves in v is not part
        // of the check.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace qs
