// The CSV reader and writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/table/table_csv.h"

namespace {

using Fields = std::vector<std::string>;

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<CsvRow> rows;
};

TEST(TableCsv, ReadsRecordsAsRfc4180AndOtherProgramsWriteThem) {
    const ReadCase cases[] = {
        {"crlf", "a,b\r\nc,d\r\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"lf", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"cr", "a,b\rc,d\r", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"no last line end", "a,b\r\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        {"empty fields", ",x,\r\n", {{1, {"", "x", ""}}}},
        {"quoted comma and quote", "\"a,b\",\"say \"\"hi\"\"\"\r\n", {{1, {"a,b", "say \"hi\""}}}},
        {"quoted line ends", "\"one\r\ntwo\nthree\",x\r\ny\r\n", {{1, {"one\r\ntwo\nthree", "x"}}, {4, {"y"}}}},
        {"quoted empty", "\"\",\"\"\r\n", {{1, {"", ""}}}},
        {"empty lines skipped", "\r\na\r\n\r\n\nb\r\n", {{2, {"a"}}, {5, {"b"}}}},
        {"blanks kept", " a , b \r\n", {{1, {" a ", " b "}}}},
        {"nothing", "", {}},
    };
    for (const ReadCase& c : cases) {
        std::vector<CsvRow> rows;
        CsvError error;
        ASSERT_TRUE(csv_read(c.text, &rows, &error)) << c.name << ": " << error.what;
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].line, c.rows[i].line) << c.name << " row " << i;
            EXPECT_EQ(rows[i].fields, c.rows[i].fields) << c.name << " row " << i;
        }
    }
}

struct ErrorCase {
    std::string text;
    int line;
    const char* starts;
};

TEST(TableCsv, RefusesMalformedQuotingWithItsLine) {
    const ErrorCase cases[] = {
        {"a\r\n\"open\r\nstill", 2, "a quoted field is not closed"},
        {"a\r\nb\"c\r\n", 2, "a quote in a field that does not begin with one"},
        {"a\r\nb\r\n\"x\"y\r\n", 3, "a quoted field goes on after its closing quote"},
    };
    for (const ErrorCase& c : cases) {
        std::vector<CsvRow> rows;
        CsvError error;
        EXPECT_FALSE(csv_read(c.text, &rows, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_TRUE(error.what.starts_with(c.starts)) << error.what;
    }
}

TEST(TableCsv, WritesQuotesOnlyWhereNeededAndEndsWithCrlf) {
    EXPECT_EQ(csv_write_row({"a", "b c", "1"}), "a,b c,1\r\n");
    EXPECT_EQ(csv_write_row({"a,b", "q\"q", "x\ny", " lead", "trail "}),
              "\"a,b\",\"q\"\"q\",\"x\ny\",\" lead\",\"trail \"\r\n");
    EXPECT_EQ(csv_write_row({""}), "\"\"\r\n");  // not an empty line
    EXPECT_EQ(csv_write_row({"", ""}), ",\r\n");
}

TEST(TableCsv, WrittenRowsReadBackAsTheyWere) {
    const std::vector<Fields> rows = {{"", "x"}, {"\"", ",", "\r\n", "\r"}, {""}, {"☺ é", "@0F@"}};
    std::string text;
    for (const Fields& row : rows) text += csv_write_row(row);
    std::vector<CsvRow> read;
    CsvError error;
    ASSERT_TRUE(csv_read(text, &read, &error)) << error.what;
    ASSERT_EQ(read.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(read[i].fields, rows[i]);
}

}  // namespace
