// The CSV reader's bounds: a file of far more rows than the table has, or a row of far more
// fields than an export, stopped with one message at the line where it went past; a file
// within them read as before, and a cell of megabytes quoted by its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/table/table_export.h"
#include "tools/table/table_import.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

const std::string HEADER = "record,level,monster,name,strength,gold,weapon,experience,hit_points,death_saying";

std::vector<std::string> problems_of(const std::vector<ImportProblem>& problems) {
    std::vector<std::string> lines;
    for (const ImportProblem& p : problems) lines.push_back(p.where + ": " + p.what);
    return lines;
}

std::string repeat(const std::string& s, size_t times) {
    std::string out;
    out.reserve(s.size() * times);
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

// A header, then `rows` - 1 rows of record 1, each line ending in `end`.
std::string rows_of(size_t rows, const std::string& end = "\r\n") {
    return HEADER + end + repeat("1,1,1,Ash Moth,1,1,,1,1," + end, rows - 1);
}

// The header with columns x11, x12, ... after its own up to `fields` in all.
std::string header_of(int fields) {
    std::string out = HEADER;
    for (int f = 11; f <= fields; ++f) out += ",x" + std::to_string(f);
    return out + "\r\n";
}

std::string rows_past(int line) {
    return "line " + std::to_string(line) + ": more than 1000 rows; the table has 131 records";
}

std::string fields_past(int line) {
    return "line " + std::to_string(line) + ": a row of more than 100 fields; an export has 10 columns";
}

struct PastCase {
    const char* name;
    std::string text;
    std::string problem;
};

TEST(TableImportCsv, StopsAtTheFirstRowOrFieldFarPastAnExport) {
    const PastCase cases[] = {
        {"8 million lines of 1", repeat("1\n", 8u << 20), rows_past(1001)},
        {"a line of 8 million fields", repeat("1,", (8u << 20) - 1) + "1\n", fields_past(1)},
        {"a row one past", rows_of(1001), rows_past(1001)},
        {"with LF line ends", rows_of(1001, "\n"), rows_past(1001)},
        {"after a byte-order mark", "\xEF\xBB\xBF" + rows_of(1001), rows_past(1001)},
        {"empty lines not counted", "\r\n\r\n" + rows_of(1001) + "\r\n\r\n", rows_past(1003)},
        {"a quoted field over lines",
         HEADER + "\r\n1,1,1,\"a\r\nb\nc\",1,1,,1,1,\r\n" + rows_of(1000).substr(HEADER.size() + 2), rows_past(1003)},
        {"a header one past", header_of(101), fields_past(1)},
        {"a later row one past", table_export_csv(*table_of(sample_image())) + repeat("1,", 100) + "1\r\n",
         fields_past(133)},
    };
    for (const PastCase& c : cases) {
        const ImportRows rows = table_read_csv(c.text);
        EXPECT_EQ(problems_of(rows.problems), std::vector<std::string>{c.problem}) << c.name;
        EXPECT_TRUE(rows.rows.empty()) << c.name;
    }
}

// Up to the limits every row and column still gets its own message.
TEST(TableImportCsv, ReadsEveryRowAndColumnUpToTheLimits) {
    const ImportRows rows = table_read_csv("\xEF\xBB\xBF" + rows_of(CSV_ROW_LIMIT));
    EXPECT_TRUE(rows.problems.empty()) << rows.problems[0].what;
    ASSERT_EQ(rows.rows.size(), size_t{CSV_ROW_LIMIT} - 1);
    EXPECT_EQ(rows.rows.back().where, "line 1000");

    const std::vector<std::string> header = problems_of(table_read_csv(header_of(CSV_FIELD_LIMIT)).problems);
    ASSERT_EQ(header.size(), size_t{CSV_FIELD_LIMIT} - 10);
    EXPECT_TRUE(header.back().starts_with("line 1, column 100: unknown column \"x100\"")) << header.back();

    const std::string commas = HEADER + "\r\n\"1,2\",1,1,\"a,b,\",1,1,\",\",1,1," + repeat(",", 90) + "\r\n";
    const std::vector<std::string> wide = problems_of(table_read_csv(commas).problems);
    EXPECT_EQ(wide, std::vector<std::string>{"line 2: the row has 100 fields, the header 10"});
}

// A cell of 16 MiB, every byte needing an escape, is named by its first characters.
TEST(TableImportCsv, QuotesOnlyTheStartOfAHugeCell) {
    const auto table = table_of(sample_image());
    const size_t size = (16u << 20) - HEADER.size() - 4;
    const std::string text = HEADER + "\r\n\"" + std::string(size, '\x01') + "\"";
    const ImportChanges changes = table_import_rows(*table, table_read_csv(text));
    EXPECT_EQ(problems_of(changes.problems),
              (std::vector<std::string>{
                  "line 2: the row has 1 field, the header 10",
                  "line 2, column record: \"" + repeat("\\u{0001}", 100) + "\"... (" + std::to_string(size) +
                      " characters) is not a whole number; a whole number from -2147483648 to 2147483647 is wanted",
                  ": records 1 to 131 are missing"}));
}

}  // namespace
