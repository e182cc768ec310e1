// The depth check every JSON reader runs before parsing.
#include <gtest/gtest.h>

#include <string>

#include "platform/json_depth.h"

namespace qs {
namespace {

TEST(JsonDepth, CountsBracketsOutsideStringsOnly) {
    const std::string atLimit = std::string(64, '[') + std::string(64, ']');
    const std::string overLimit = "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}";
    struct Case {
        std::string text;
        bool within;
    };
    const Case cases[] = {
        {"", true},
        {"{\"a\": [1, {\"b\": []}]}", true},
        {atLimit, true},
        {overLimit, false},
        {"\"" + std::string(1000, '[') + "\"", true},              // inside a string
        {"[\"\\\"" + std::string(1000, '{') + "\"]", true},        // after an escaped quote
        {std::string(1000, ']') + std::string(64, '['), true},      // stray closers do not go below zero
        {std::string(1000, ']') + std::string(65, '{'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonDepthWithin(c.text), c.within) << c.text.substr(0, 80);
}

}  // namespace
}  // namespace qs
