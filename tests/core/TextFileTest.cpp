/*
 * Runs readFile over a table of paths and size limits in a temporary folder, checking both the
 * result code and the text left in the output string.
 */
#include "runtime/core/TextFile.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace qs {
namespace {

TEST(TextFile, ReadsWholeFilesAndSaysWhyItDoesNot) {
    test::TempDir dir;
    dir.write("empty", "");
    // The explicit length keeps all four bytes; without it the string would end at the zero byte,
    // as "a".
    dir.write("four", std::string("a\0b\n", 4));
    struct Case {
        std::string path;
        std::size_t limit;
        FileRead want;
        std::string text;
    } cases[] = {
        {dir.file("four"), 4, FileRead::Ok, std::string("a\0b\n", 4)},  // bytes as they are, limit inclusive
        {dir.file("empty"), 0, FileRead::Ok, ""},
        {dir.file("four"), 3, FileRead::TooLarge, ""},
        {dir.file("absent"), 100, FileRead::Missing, ""},
        {dir.path(), 100, FileRead::Missing, ""},  // a folder is not a file
    };
    for (const Case& c : cases) {
        // Starts non-empty so that a failed read must also clear it.
        std::string out = "left over";
        EXPECT_EQ(readFile(c.path, c.limit, out), c.want) << c.path << " limit " << c.limit;
        EXPECT_EQ(out, c.text) << c.path;
    }
}

}  // namespace
}  // namespace qs
