/*
 * Checks the level file format from text to folder. Parsing JSON must give either a complete level
 * or an error that names the file and the field, with no tubes left from a failed load. Writing is
 * tested as the reverse: reading the text back gives the same data, and writing that gives the
 * same text. Saving must replace the target whole and clear away its temporary file. Loading a
 * folder parses its level files in number order, all at once or in slices, and gathers errors
 * beside the good levels.
 */
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "ContentFixtures.h"
#include "content/LevelFile.h"

namespace qs {
namespace {

using Json = nlohmann::json;

// A valid two-tube level; each error row breaks one thing in it.
Json validDocument() {
    // Each call builds a new document, so a row that breaks its copy leaves the others alone. The
    // second tube leaves out closed and radius, and the points have two numbers, so the parser has
    // to fill in the rest.
    return Json::parse(R"({
        "format": 1,
        "title": "two",
        "tubes": [
            {"kind": "linear", "closed": false, "radius": 0.2, "points": [[0, 0], [1, 0]],
             "toStartFromZero": [], "toStartFromOne": [{"tube": 1, "comingFromOne": true}]},
            {"kind": "catmullrom", "points": [[1, 0], [1.5, 0.5], [2, 0]],
             "toStartFromZero": [{"tube": 0, "comingFromOne": false}], "toStartFromOne": []}
        ],
        "hint": [{"tube": 0, "comingFromOne": false}, {"tube": 1, "comingFromOne": false}]
    })");
}

TEST(LevelFile, ValidDocumentParses) {
    LevelLoad load = parseLevel(validDocument().dump(), "level03.json");
    ASSERT_TRUE(load.ok()) << load.error->message();
    const LevelData& l = load.level;
    EXPECT_EQ(l.file, "level03.json");
    EXPECT_EQ(l.title, "two");
    ASSERT_EQ(l.tubes.size(), 2u);
    EXPECT_EQ(l.tubes[1].kind, SplineKind::CatmullRom);
    EXPECT_FLOAT_EQ(l.tubes[1].radius, 0.2f);  // the default when absent
    EXPECT_EQ(l.tubes[1].points[1], (Vec3{1.5f, 0.5f, 0}));
    ASSERT_EQ(l.tubes[0].toStartFromOne.size(), 1u);
    EXPECT_EQ(l.tubes[0].toStartFromOne[0].tube, 1);
    EXPECT_TRUE(l.tubes[0].toStartFromOne[0].comingFromOne);
    EXPECT_EQ(l.hint.size(), 2u);
    EXPECT_FALSE(l.tutorial);
}

TEST(LevelFile, EveryErrorNamesTheFileAndTheField) {
    struct Row {
        const char* name;
        std::function<void(Json&)> breakIt;
        std::string field;
        std::string what;  // a part of the message
    };
    // Some rows need a second change to break a single rule. The row with no tubes empties the
    // hint too, as its steps would point at tubes that are gone, and the guide of one point comes
    // with a second guide, so the count still fits two steps. 1e300 is too large for a float,
    // while 1e20 fits one and is refused by the limit of 1000, as is -1000.5 just outside it.
    const Row rows[] = {
        {"root is a list", [](Json& d) { d = Json::array(); }, "", "not a level object"},
        {"format missing", [](Json& d) { d.erase("format"); }, "format", "missing"},
        {"format unknown", [](Json& d) { d["format"] = 2; }, "format", "unknown format version 2"},
        {"format a string", [](Json& d) { d["format"] = "1"; }, "format", "not a version number"},
        {"unknown field", [](Json& d) { d["tubez"] = 1; }, "tubez", "unknown field"},
        {"title a number", [](Json& d) { d["title"] = 3; }, "title", "not a string"},
        {"pack a number", [](Json& d) { d["pack"] = 3; }, "pack", "not a string"},
        {"made a list", [](Json& d) { d["made"] = Json::array(); }, "made", "not an object"},
        {"made unknown field", [](Json& d) { d["made"] = {{"picture", "fish"}, {"colour", 1}}; }, "made.colour", "unknown field"},
        {"made picture with a seed", [](Json& d) { d["made"] = {{"picture", "fish"}, {"seed", 1}}; }, "made", "a picture has no family"},
        {"made without a seed", [](Json& d) { d["made"] = {{"family", "webs"}, {"target", 3}}; }, "made.seed", "missing"},
        {"made seed negative", [](Json& d) { d["made"] = {{"family", "webs"}, {"seed", -1}, {"target", 3}}; }, "made.seed", "not a whole number"},
        {"made target too high", [](Json& d) { d["made"] = {{"family", "webs"}, {"seed", 1}, {"target", 1e9}}; }, "made.target", "not a rating"},
        {"tubes missing", [](Json& d) { d.erase("tubes"); }, "tubes", "missing"},
        {"no tubes", [](Json& d) { d["tubes"] = Json::array(); d["hint"] = Json::array(); }, "tubes", "no tubes"},
        {"tube not an object", [](Json& d) { d["tubes"][1] = 5; }, "tubes[1]", "not a tube object"},
        {"unknown tube field", [](Json& d) { d["tubes"][0]["toStartFromOn"] = Json::array(); }, "tubes[0].toStartFromOn", "unknown field"},
        {"kind missing", [](Json& d) { d["tubes"][0].erase("kind"); }, "tubes[0].kind", "missing"},
        {"bad kind", [](Json& d) { d["tubes"][1]["kind"] = "bezier"; }, "tubes[1].kind", "unknown kind \"bezier\""},
        {"points missing", [](Json& d) { d["tubes"][0].erase("points"); }, "tubes[0].points", "missing"},
        {"one point", [](Json& d) { d["tubes"][1]["points"] = Json::parse("[[1, 0]]"); }, "tubes[1].points", "1 point; needs at least 2"},
        {"closed with two points", [](Json& d) { d["tubes"][0]["closed"] = true; }, "tubes[0].points", "needs at least 3"},
        {"closed not a bool", [](Json& d) { d["tubes"][0]["closed"] = "yes"; }, "tubes[0].closed", "not true or false"},
        {"coordinate not a number", [](Json& d) { d["tubes"][0]["points"][1][0] = "1"; }, "tubes[0].points[1][0]", "not a number"},
        {"coordinate null", [](Json& d) { d["tubes"][1]["points"][2][1] = nullptr; }, "tubes[1].points[2][1]", "not a number (found a null)"},
        {"coordinate too big", [](Json& d) { d["tubes"][0]["points"][0][0] = 1e300; }, "tubes[0].points[0][0]", "out of range"},
        {"coordinate huge for a float cast", [](Json& d) { d["tubes"][1]["points"][1][1] = 1e20; }, "tubes[1].points[1][1]", "out of range (at most 1000 either way)"},
        {"coordinate just past the limit", [](Json& d) { d["tubes"][0]["points"][0][1] = -1000.5; }, "tubes[0].points[0][1]", "out of range"},
        {"radius huge", [](Json& d) { d["tubes"][0]["radius"] = 1e9; }, "tubes[0].radius", "out of range (at most 100 either way)"},
        {"point of four numbers", [](Json& d) { d["tubes"][0]["points"][1] = Json::parse("[1, 0, 0, 0]"); }, "tubes[0].points[1]", "expected [x, y] or [x, y, z]"},
        {"point not a list", [](Json& d) { d["tubes"][0]["points"][1] = 1; }, "tubes[0].points[1]", "expected [x, y] or [x, y, z]"},
        {"points all the same", [](Json& d) { d["tubes"][0]["points"] = Json::parse("[[1, 1], [1, 1]]"); }, "tubes[0].points", "no length"},
        {"radius zero", [](Json& d) { d["tubes"][0]["radius"] = 0; }, "tubes[0].radius", "must be above 0 (got 0)"},
        {"radius negative", [](Json& d) { d["tubes"][1]["radius"] = -1; }, "tubes[1].radius", "must be above 0 (got -1)"},
        {"radius a string", [](Json& d) { d["tubes"][0]["radius"] = "big"; }, "tubes[0].radius", "not a number"},
        {"neighbour out of range", [](Json& d) { d["tubes"][1]["toStartFromOne"] = Json::parse(R"([{"tube": 7, "comingFromOne": true}])"); },
         "tubes[1].toStartFromOne[0].tube", "index 7 out of range (2 tubes)"},
        {"neighbour negative", [](Json& d) { d["tubes"][0]["toStartFromOne"][0]["tube"] = -1; }, "tubes[0].toStartFromOne[0].tube", "index -1 out of range"},
        {"neighbour not an integer", [](Json& d) { d["tubes"][0]["toStartFromOne"][0]["tube"] = 1.5; }, "tubes[0].toStartFromOne[0].tube", "not a tube index"},
        {"neighbour flag missing", [](Json& d) { d["tubes"][1]["toStartFromZero"][0].erase("comingFromOne"); }, "tubes[1].toStartFromZero[0].comingFromOne", "missing"},
        {"neighbour flag a number", [](Json& d) { d["tubes"][1]["toStartFromZero"][0]["comingFromOne"] = 1; }, "tubes[1].toStartFromZero[0].comingFromOne", "not true or false"},
        {"neighbour list not a list", [](Json& d) { d["tubes"][0]["toStartFromZero"] = Json::object(); }, "tubes[0].toStartFromZero", "not a list"},
        {"hint not a list", [](Json& d) { d["hint"] = 1; }, "hint", "not a list of steps"},
        {"hint step not a tube", [](Json& d) { d["hint"][1]["tube"] = "b"; }, "hint[1].tube", "not a tube index (found a string)"},
        {"hint step out of range", [](Json& d) { d["hint"][0]["tube"] = 2; }, "hint[0].tube", "index 2 out of range (2 tubes)"},
        {"hint step not an object", [](Json& d) { d["hint"][0] = 0; }, "hint[0]", "expected {\"tube\""},
        {"tutorial guides missing", [](Json& d) { d["tutorial"] = Json::object(); }, "tutorial.guides", "missing"},
        {"guide of one point", [](Json& d) { d["tutorial"]["guides"] = Json::parse("[[[0, 0]], [[1, 0], [2, 0]]]"); }, "tutorial.guides[0]", "1 point"},
        {"fewer guides than steps", [](Json& d) { d["tutorial"]["guides"] = Json::parse("[[[0, 0], [1, 0]]]"); }, "tutorial.guides", "1 guide paths for 2 hint steps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Json doc = validDocument();
        row.breakIt(doc);
        LevelLoad load = parseLevel(doc.dump(), "level03.json");
        ASSERT_FALSE(load.ok());
        EXPECT_EQ(load.error->file, "level03.json");
        // The field must match in full, down to the index in a nested list, while the wording is
        // checked only in part.
        EXPECT_EQ(load.error->field, row.field);
        EXPECT_NE(load.error->what.find(row.what), std::string::npos) << load.error->what;
        // A fault of the whole document has an empty field, and its message goes straight from the
        // file name to the text.
        std::string expected = "level03.json: " + (row.field.empty() ? "" : row.field + ": ") + load.error->what;
        EXPECT_EQ(load.error->message(), expected);
        // A failed load hands back no tubes, even when the fault is in the second tube and the
        // first was good.
        EXPECT_TRUE(load.level.tubes.empty());
    }
}

TEST(LevelFile, TextThatIsNotJsonSaysWhere) {
    LevelLoad load = parseLevel("{\n  \"format\": 1,\n  \"tubes\": [}\n", "level07.json");
    ASSERT_FALSE(load.ok());
    // rfind from position 0 tests for a prefix: a result of 0 means the message starts with this
    // text, and whatever follows it is left open.
    EXPECT_EQ(load.error->message().rfind("level07.json: not valid JSON at line 3, column 13", 0), 0u)
        << load.error->message();
    EXPECT_FALSE(parseLevel("", "empty.json").ok());
    // The brackets balance, so this is well-formed JSON and the depth limit of 64 is what it runs
    // into. A reader that called itself for each level could run out of stack here instead of
    // giving an error.
    const std::string deep = "{\"tubes\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    LevelLoad nested = parseLevel(deep, "level08.json");
    ASSERT_FALSE(nested.ok());
    EXPECT_EQ(nested.error->message(), "level08.json: nested deeper than 64 levels");
}

// Fills the optional parts too, and picks values that text easily spoils: a quote that needs
// escaping, a letter outside ASCII, a z that is not 0, a very small number and decimals with no
// exact float.
LevelData richLevel() {
    LevelData l;
    l.file = "rich.json";
    l.title = "quote \" and \u00e9";
    l.pack = "Sea";
    // In order: picture, family, seed and target. A level has either a picture or a family with
    // its numbers, so the picture stays empty here.
    l.made = {"", "webs", 7, 6.5f};
    TubeData a = test::tube({{-2.35f, 0.1f, 0}, {0, 1e-7f, 0.5f}, {1.25f, -3.5f, 0}}, SplineKind::CatmullRom);
    a.radius = 0.15f;
    // The parser asks only that listed tubes exist. Tube b is a closed loop and does not list
    // itself, though its geometry would give that entry; whether lists fit the points is left to
    // the figure check.
    a.toStartFromOne = {{1, true}, {1, false}};
    TubeData b = test::tube({{1.25f, -3.5f, 0}, {2, -3, 0}, {2, -2, 0}}, SplineKind::Linear, true);
    b.toStartFromZero = {{0, false}};
    l.tubes = {a, b};
    l.hint = {{0, false}, {1, true}};
    l.tutorial = true;
    l.guides = {{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}};
    return l;
}

// An ASSERT in a helper ends only the helper, and the calling test goes on. Here it keeps the
// loops from indexing past a shorter list. The file name, pack and made are not compared, so a
// test that cares about them checks them itself.
void expectSame(const LevelData& a, const LevelData& b) {
    EXPECT_EQ(a.title, b.title);
    ASSERT_EQ(a.tubes.size(), b.tubes.size());
    for (std::size_t i = 0; i < a.tubes.size(); ++i) {
        const TubeData &x = a.tubes[i], &y = b.tubes[i];
        EXPECT_EQ(x.kind, y.kind);
        EXPECT_EQ(x.closed, y.closed);
        EXPECT_EQ(x.radius, y.radius);
        EXPECT_EQ(x.points, y.points);  // exact: floats are written so they read back the same
        EXPECT_EQ(describeNeighbours(x.toStartFromZero), describeNeighbours(y.toStartFromZero));
        EXPECT_EQ(describeNeighbours(x.toStartFromOne), describeNeighbours(y.toStartFromOne));
    }
    ASSERT_EQ(a.hint.size(), b.hint.size());
    for (std::size_t k = 0; k < a.hint.size(); ++k) {
        EXPECT_EQ(a.hint[k].tube, b.hint[k].tube);
        EXPECT_EQ(a.hint[k].comingFromOne, b.hint[k].comingFromOne);
    }
    EXPECT_EQ(a.tutorial, b.tutorial);
    EXPECT_EQ(a.guides, b.guides);
}

TEST(LevelFile, WriteThenReadGivesTheSameLevelAndTheSameText) {
    const LevelData original = richLevel();
    const std::string text = writeLevel(original);
    LevelLoad load = parseLevel(text, "rich.json");
    ASSERT_TRUE(load.ok()) << load.error->message() << "\n" << text;
    expectSame(original, load.level);
    // Comparing the text as well covers what the helper leaves out, and shows that writing an
    // unchanged level again changes nothing.
    EXPECT_EQ(writeLevel(load.level), text);
    EXPECT_EQ(load.level.pack, "Sea");
    EXPECT_EQ(load.level.made.family, "webs");
    EXPECT_EQ(load.level.made.seed, 7u);
    EXPECT_EQ(load.level.made.target, 6.5f);
    // A drawn picture is recorded by its name alone.
    LevelData picture = original;
    // Family, seed and target are empty or 0 here, and the writer has to leave them out: the
    // parser turns down a picture that comes with a seed.
    picture.made = {"fish", "", 0, 0};
    LevelLoad again = parseLevel(writeLevel(picture), "rich.json");
    ASSERT_TRUE(again.ok()) << again.error->message();
    EXPECT_EQ(again.level.made.picture, "fish");
    EXPECT_TRUE(again.level.made.family.empty());
}

TEST(LevelFile, TitleThatIsNotUtf8IsWrittenWithAReplacement) {
    LevelData l = test::figure({test::tube({{0, 0, 0}, {1, 0, 0}})});
    // The byte 0xff cannot occur in UTF-8, so it comes back as U+FFFD, the three bytes ef bf bd,
    // and the rest of the title survives. The space after the escape matters: a hex escape takes
    // in the hex digits that follow it, and b is one.
    l.title = "bad \xff byte";
    LevelLoad load = parseLevel(writeLevel(l), "t.json");
    ASSERT_TRUE(load.ok()) << load.error->message();
    EXPECT_EQ(load.level.title, "bad \xef\xbf\xbd byte");
}

TEST(LevelFile, WriterLayoutIsStable) {
    LevelData l = test::figure({test::tube({{0, 0, 0}, {1.5f, -0.f, 0}})});
    l.title = "one";
    l.tubes[0].toStartFromOne = {{0, false}};
    l.hint = {{0, true}};
    // 0.18f is written as 0.18, not with the longer digits of its float value, -0 becomes 0, and a
    // z of 0 is dropped. Pack, made and tutorial are unset and get no line. Points and neighbour
    // lists each stay on one line.
    EXPECT_EQ(writeLevel(l),
              "{\n"
              "  \"format\": 1,\n"
              "  \"title\": \"one\",\n"
              "  \"tubes\": [\n"
              "    {\n"
              "      \"kind\": \"linear\",\n"
              "      \"closed\": false,\n"
              "      \"radius\": 0.18,\n"
              "      \"points\": [[0, 0], [1.5, 0]],\n"
              "      \"toStartFromZero\": [],\n"
              "      \"toStartFromOne\": [{\"tube\": 0, \"comingFromOne\": false}]\n"
              "    }\n"
              "  ],\n"
              "  \"hint\": [\n"
              "    {\"tube\": 0, \"comingFromOne\": true}\n"
              "  ]\n"
              "}\n");
}

TEST(LevelFile, SaveReplacesTheFileAndReportsAFolderThatIsNotThere) {
    test::ScratchFolder dir;
    const std::string path = dir.file("level05.json");
    // An older file is in place first, so the save has to replace it and not just create it.
    dir.write("level05.json", "old");
    std::string error;
    ASSERT_TRUE(saveLevelFile(richLevel(), path, &error)) << error;
    LevelLoad load = loadLevelFile(path);
    ASSERT_TRUE(load.ok()) << load.error->message();
    // The level takes the name of the file it was read from, without the folder; the one saved was
    // called rich.json.
    EXPECT_EQ(load.level.file, "level05.json");
    expectSame(richLevel(), load.level);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The folder is missing, not just the file, and the save does not create it. The message
    // carries the file's own name without the path.
    EXPECT_FALSE(saveLevelFile(richLevel(), dir.file("missing/level05.json"), &error));
    EXPECT_EQ(error, "level05.json: cannot be written");

    LevelLoad absent = loadLevelFile(dir.file("level99.json"));
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error->message(), "level99.json: no such file");
}

TEST(LevelFile, SaveNeverWritesThroughALinkPlantedAtTheTemporaryName) {
    test::ScratchFolder dir;
    const std::string path = dir.file("level05.json");
    dir.write("victim", "keep me");
    // The link stands at the name the save uses for its temporary file. Opening that name for
    // plain writing would follow the link and overwrite the file it points to.
    std::filesystem::create_symlink(dir.file("victim"), path + ".tmp");
    std::string error;
    ASSERT_TRUE(saveLevelFile(richLevel(), path, &error)) << error;
    std::ifstream victim(dir.file("victim"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me");
    LevelLoad load = loadLevelFile(path);
    ASSERT_TRUE(load.ok()) << load.error->message();
    // The level must be a file of its own: a link moved into place would still lead to the victim.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
}

TEST(LevelFolder, LoadsInNameOrderAndReportsEveryBadFile) {
    test::ScratchFolder dir;
    LevelData a = test::authored(test::squareWithDiagonal());
    a.title = "second";
    LevelData b = a;
    b.title = "first";
    // Written in the opposite order to their names, with titles that tell them apart, so the
    // result has to be sorted by name.
    dir.write("level02.json", writeLevel(a));
    dir.write("level01.json", writeLevel(b));
    dir.write("level03.json", "{\"format\": 1, \"tubes\": []}");
    dir.write("level04.json", "not json");
    // A file that is not named as a level gives neither a level nor an error.
    dir.write("notes.txt", "not a level");

    LevelFolder folder = loadLevelFolder(dir.path());
    ASSERT_EQ(folder.levels.size(), 2u);
    EXPECT_EQ(folder.levels[0].title, "first");
    EXPECT_EQ(folder.levels[0].file, "level01.json");
    EXPECT_EQ(folder.levels[1].title, "second");
    // Bad files do not stop the good ones from loading, and their errors come in name order too.
    ASSERT_EQ(folder.errors.size(), 2u);
    EXPECT_EQ(folder.errors[0].message(), "level03.json: tubes: no tubes");
    EXPECT_EQ(folder.errors[1].file, "level04.json");
    EXPECT_FALSE(folder.ok());
}

TEST(LevelFolder, NumbersPastTwoDigitsKeepTheirPlace) {
    // By plain text order level100 would come between level10 and level11.
    test::ScratchFolder dir;
    LevelData l = test::authored(test::squareWithDiagonal());
    for (const char* name : {"level100", "level11", "level10", "level09", "level99", "level101"}) {
        l.title = name;
        dir.write(std::string(name) + ".json", writeLevel(l));
    }
    LevelFolder folder = loadLevelFolder(dir.path());
    std::vector<std::string> order;
    for (const LevelData& level : folder.levels) order.push_back(level.title);
    // The digits are compared as a number, so 99 comes before 100, and level09 keeps its place
    // with its leading zero.
    EXPECT_EQ(order, (std::vector<std::string>{"level09", "level10", "level11", "level99", "level100", "level101"}));
}

TEST(LevelFolder, ReadInSlicesGivesTheSameFolderWithStandIns) {
    test::ScratchFolder dir;
    LevelData l = test::authored(test::squareWithDiagonal());
    for (const char* name : {"level01", "level03", "level04"}) {
        l.title = name;
        dir.write(std::string(name) + ".json", writeLevel(l));
    }
    dir.write("level02.json", "not json");

    LevelFolderReader reader(dir.path());
    // The count starts at 1 because the loop body runs only for calls that return false. Four
    // files at one per call give false three times and then true, so 4. The bad file uses up a
    // slice like the others, and the call that reads the last file already reports the end.
    int slices = 1;
    while (!reader.readSome(1)) ++slices;
    EXPECT_EQ(slices, 4);
    EXPECT_TRUE(reader.readSome(1));  // nothing left: still done
    LevelFolder sliced = reader.finish(BadLevel::StandIn);
    LevelFolder whole = loadLevelFolder(dir.path(), BadLevel::StandIn);
    auto titles = [](const LevelFolder& f) {
        std::vector<std::string> t;
        for (const LevelData& level : f.levels) t.push_back(level.file + " " + level.title);
        return t;
    };
    EXPECT_EQ(titles(sliced), (std::vector<std::string>{"level01.json level01", "level02.json stand-in for level02.json",
                                                        "level03.json level03", "level04.json level04"}));
    EXPECT_EQ(titles(sliced), titles(whole));
    EXPECT_EQ(sliced.standIns, (std::vector<std::size_t>{1}));
    ASSERT_EQ(sliced.errors.size(), 1u);
    EXPECT_EQ(sliced.errors[0].file, "level02.json");
}

// A frame's reading stops at its byte limit: after the file that reaches it, and never before
// the first file, however large.
TEST(LevelFolder, AByteLimitEndsASliceAfterTheFileThatReachesIt) {
    test::ScratchFolder dir;
    LevelData l = test::authored(test::squareWithDiagonal());
    // The files hold the same text and so have the same size, which lets the limits below be given
    // in file sizes.
    const std::size_t size = writeLevel(l).size();
    for (const char* name : {"level01", "level02", "level03", "level04", "level05"}) dir.write(std::string(name) + ".json", writeLevel(l));

    struct Case {
        std::size_t count, limit;
        std::vector<std::size_t> parsedAfterEachSlice;
    };
    // With size + 1 the first file falls one byte short and the second goes over, so the counts
    // are 2, 4 and then 5 with the last file alone. 3 * size is reached exactly by the third file,
    // which ends the slice. A limit of 1 still lets one file through each time. With SIZE_MAX the
    // count of 2 ends the slice instead.
    for (const Case& c : {Case{10, 1, {1, 2, 3, 4, 5}}, Case{10, size, {1, 2, 3, 4, 5}}, Case{10, size + 1, {2, 4, 5}},
                          Case{2, SIZE_MAX, {2, 4, 5}}, Case{10, 3 * size, {3, 5}}}) {
        LevelFolderReader reader(dir.path());
        std::vector<std::size_t> parsed;
        // The cap of 10 ends the loop if the reader does not report that it is done, so the test
        // fails instead of hanging.
        while (parsed.size() < 10) {
            const bool done = reader.readSome(c.count, c.limit);
            parsed.push_back(reader.parsed());
            if (done) break;
        }
        EXPECT_EQ(parsed, c.parsedAfterEachSlice) << "count " << c.count << ", limit " << c.limit;
        EXPECT_EQ(reader.finish().levels.size(), 5u);
    }
}

// An empty folder and one that does not exist are told apart by the error text, and neither passes
// as a good folder with no levels.
TEST(LevelFolder, MissingOrEmptyFolderIsAnError) {
    test::ScratchFolder dir;
    LevelFolder empty = loadLevelFolder(dir.path());
    ASSERT_EQ(empty.errors.size(), 1u);
    EXPECT_NE(empty.errors[0].what.find("no level files"), std::string::npos);

    LevelFolder missing = loadLevelFolder(dir.file("nowhere"));
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].what.find("cannot read the folder"), std::string::npos);
    EXPECT_TRUE(missing.levels.empty());
}

}  // namespace
}  // namespace qs
