// The JSON reader's bounds: a document nested past the limit refused by the place of its first
// bracket too deep (brackets in strings not counted), one far larger than an export stopped
// with one message, and a document within them read as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/table/table_import.h"
#include "tools/table/table_json_limits.h"

namespace {

std::vector<std::string> problems_of(const ImportRows& rows) {
    std::vector<std::string> lines;
    for (const ImportProblem& p : rows.problems) lines.push_back(p.where + ": " + p.what);
    return lines;
}

std::string repeat(const std::string& s, size_t times) {
    std::string out;
    out.reserve(s.size() * times);
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

// "[0,0,...,0]" of `count` zeros.
std::string zeros(size_t count) { return "[" + repeat("0,", count - 1) + "0]"; }

// {"k1":0,...} of `count` keys.
std::string keys(int count) {
    std::string out = "{";
    for (int k = 1; k <= count; ++k) out += (k > 1 ? ",\"k" : "\"k") + std::to_string(k) + "\":0";
    return out + "}";
}

std::string too_deep(int line, int column, char bracket) {
    return ": not JSON: too deeply nested at line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": '" + bracket + "' opens level 5 of at most 4 (an export is an array of objects, 2 levels)";
}

struct JsonCase {
    const char* name;
    std::string text;
    std::vector<std::string> problems;
};

TEST(TableImportJson, RefusesNestingPastTheLimitByItsFirstBracketTooDeep) {
    const size_t half = 8u << 20;  // 16 MiB in all: the input cap
    const JsonCase cases[] = {
        {"a bomb of [", repeat("[", half) + repeat("]", half), {too_deep(1, 5, '[')}},
        {"a bomb of {", repeat("{\"a\":", 1u << 20) + "0" + repeat("}", 1u << 20), {too_deep(1, 21, '{')}},
        {"a bomb of both", repeat("[{\"a\":", 1u << 20), {too_deep(1, 13, '[')}},
        {"at the limit", "[[[[]]]]", {"element 1: an object is wanted, not array"}},
        {"one past it", "[[[[[]]]]]", {too_deep(1, 5, '[')}},
        {"on a later line", "[\n  {\"name\": [\n    [[1]]]}]", {too_deep(3, 6, '[')}},
        {"after a byte-order mark", "\xEF\xBB\xBF[[[[[", {too_deep(1, 5, '[')}},
        {"brackets in a string", "[[[[\"[[[{{{\"]]]]", {"element 1: an object is wanted, not array"}},
        {"an escaped quote", "[[[[\"\\\"[[[\"]]]]", {"element 1: an object is wanted, not array"}},
        {"an escaped backslash", "[[[[\"\\\\\", [0]]]]]", {too_deep(1, 11, '[')}},
        // Past the first value the parser stops, with its own message.
        {"after the value",
         "[] [[[[[",
         {": not JSON: parse error at line 1, column 4: syntax error while parsing value - unexpected '['; "
          "expected end of input"}},
    };
    for (const JsonCase& c : cases) EXPECT_EQ(problems_of(table_read_json(c.text)), c.problems) << c.name;
}

TEST(TableImportJson, TakesTheBracketsOfAStringAsItsText) {
    const ImportRows rows = table_read_json(R"([{"name": "[[[[[\"{{{{{"}])");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].cells[3], "[[[[[\"{{{{{");
}

TEST(TableImportJson, StopsAtAnArrayOrObjectFarLargerThanAnExport) {
    const std::string array_past = "an array of more than 1000 values; the table has 131 records";
    const JsonCase cases[] = {
        {"a flat array of 16 MiB", zeros((8u << 20) - 1), {"element 1001: " + array_past}},
        {"an array one past", zeros(1001), {"element 1001: " + array_past}},
        {"an array inside an object", "{\"records\": " + zeros(1001) + "}", {": " + array_past}},
        {"an array inside an element", "[" + zeros(1001) + "]", {"element 1: " + array_past}},
        {"an object one past",
         "[{}, " + keys(101) + "]",
         {"element 2: an object of more than 100 keys; a record has 10"}},
        {"too many values in all",
         "[[" + repeat(zeros(1000) + ",", 200) + "0]]",
         {"element 1: more than 200000 values in all; an export has 1442"}},
    };
    for (const JsonCase& c : cases) EXPECT_EQ(problems_of(table_read_json(c.text)), c.problems) << c.name;
}

// Up to the limits every element and key still gets its own message.
TEST(TableImportJson, ReadsEveryElementAndKeyUpToTheLimits) {
    const std::vector<std::string> elements = problems_of(table_read_json(zeros(JSON_ELEMENT_LIMIT)));
    ASSERT_EQ(elements.size(), size_t{JSON_ELEMENT_LIMIT});
    EXPECT_EQ(elements.back(), "element 1000: an object is wanted, not number");

    const std::vector<std::string> unknown = problems_of(table_read_json("[" + keys(JSON_KEY_LIMIT) + "]"));
    ASSERT_EQ(unknown.size(), size_t{JSON_KEY_LIMIT} + 10);  // and the 10 columns' keys missing
    EXPECT_EQ(unknown.front(), "element 1: unknown key \"k1\"");
    EXPECT_EQ(unknown.back(), "element 1, key death_saying: the key is missing");
}

// Scalars count as elements, so that a key given twice is placed in the element it is in.
TEST(TableImportJson, NumbersTheElementsAfterAScalar) {
    EXPECT_EQ(problems_of(table_read_json(R"([0, {"k": 1, "k": 2}])"))[0], "element 2: key \"k\" is given twice");
}

}  // namespace
