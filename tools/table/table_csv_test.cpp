// The CSV reader and writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/table/table_csv.h"

namespace {

using Fields = std::vector<std::string>;

// One input text with the rows it must give. Each expected row carries the line it begins on, and
// the name labels a failure, since the texts themselves hold line ends.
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
        // A wrong count ends the test here, before the loop uses one index on both vectors.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].line, c.rows[i].line) << c.name << " row " << i;
            EXPECT_EQ(rows[i].fields, c.rows[i].fields) << c.name << " row " << i;
        }
    }
}

// `starts` is only the beginning of the message, because some messages go on with a hint in
// brackets about how to quote.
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
        // The quoting errors are built without a stop reason, so this holds through the default in
        // CsvError.
        EXPECT_EQ(error.stop, CsvStop::malformed) << c.text;
        EXPECT_TRUE(error.what.starts_with(c.starts)) << error.what;
    }
}

// For a case that reads, `line` is 0 and `stop` and `what` are fillers that are never compared.
struct LimitCase {
    const char* name;
    std::string text;
    int line;  // of the error, 0 when the text reads
    CsvStop stop;
    const char* what;
};

// Limits of 3 rows and 3 fields: rows and fields are counted as CSV has them, and the first
// past a limit stops the reader before it is read (a malformed field after it goes unseen).
TEST(TableCsv, StopsAtTheFirstRowOrFieldPastItsLimits) {
    constexpr CsvStop rows = CsvStop::too_many_rows, fields = CsvStop::too_many_fields;
    const char* const more_rows = "more than 3 rows";
    const char* const more_fields = "a row of more than 3 fields";
    const LimitCase cases[] = {
        {"rows at the limit", "a\r\nb\r\nc\r\n", 0, rows, ""},
        {"a row past it", "a\r\nb\r\nc\r\nd", 4, rows, more_rows},
        {"empty lines are no rows", "\n\na\n\nb\r\n\r\nc\n\n\n", 0, rows, ""},
        {"counted past empty lines", "a\n\nb\n\nc\n\nd\n", 7, rows, more_rows},
        {"quoted line ends are no rows", "\"1\n2\r\n3\",x\nb\rc\n", 0, rows, ""},
        {"lines counted in quotes", "\"1\n2\r\n3\",x\nb\rc\nd", 6, rows, more_rows},
        {"the row past unread", "a\nb\nc\n\"open", 4, rows, more_rows},
        {"fields at the limit", "a,b,c\r\n", 0, fields, ""},
        {"a field past it", "a,b,c,d\r\n", 1, fields, more_fields},
        {"an empty field past it", "a,b,c,\r\n", 1, fields, more_fields},
        {"quoted commas are no fields", "\"a,b\",\",c,\",d\r\n", 0, fields, ""},
        {"the line of the row", "a\r\nb\r\nc,d,e,f\r\n", 3, fields, more_fields},
        {"a row over quoted lines", "\"x\ny\",b,c,d", 1, fields, more_fields},
        {"the field past unread", "a,b,c,\"open", 1, fields, more_fields},
    };
    for (const LimitCase& c : cases) {
        std::vector<CsvRow> read;
        CsvError error;
        // The limits are rows first, then fields. Both are set for all the cases, so a text meant
        // to hit one must stay within the other.
        const bool ok = csv_read(c.text, &read, &error, {3, 3});
        EXPECT_EQ(ok, c.line == 0) << c.name << ": " << error.what;
        // A successful read leaves `error` unfilled, so there is nothing to compare.
        if (ok) continue;
        EXPECT_EQ(error.line, c.line) << c.name;
        EXPECT_EQ(error.stop, c.stop) << c.name;
        EXPECT_EQ(error.what, c.what) << c.name;
    }
}

TEST(TableCsv, WritesQuotesOnlyWhereNeededAndEndsWithCrlf) {
    EXPECT_EQ(csv_write_row({"a", "b c", "1"}), "a,b c,1\r\n");
    // Besides the comma, the quote and the line end, a blank at either end of a field brings
    // quotes; the blank inside "b c" above does not.
    EXPECT_EQ(csv_write_row({"a,b", "q\"q", "x\ny", " lead", "trail "}),
              "\"a,b\",\"q\"\"q\",\"x\ny\",\" lead\",\"trail \"\r\n");
    EXPECT_EQ(csv_write_row({""}), "\"\"\r\n");  // not an empty line
    // The comma alone keeps this line from being empty, so neither field needs quotes.
    EXPECT_EQ(csv_write_row({"", ""}), ",\r\n");
}

// One row of text in a dialect and the values it must give once quotes and escapes are undone.
struct DialectCase {
    const char* name;
    CsvDialect dialect;
    std::string text;
    Fields fields;  // of the one row
};

// What each writer of the dialects writes: Excel and csvformat -D ';' (semicolons), csvformat
// -T (tabs, quoted as CSV), Miller's TSV (nothing quoted, backslashes escaped) and LibreOffice's
// tab-separated text (quoted where a quote is), all read back to the same values.
TEST(TableCsv, ReadsEachDialectAsItsWritersWriteIt) {
    // Both have `tsv` false, so they follow CSV's quoting and a backslash is an ordinary
    // character: a\tb, written with a backslash, comes back unchanged.
    constexpr CsvDialect semicolons{';', false}, tabs{'\t', false};
    // In TSV a field with an opening quote is first tried as a quoted one. "Boss" said fails at
    // the text after the closing quote, and "open fails at the end of the text; each time the
    // reader goes back to the field's start and takes it as it stands. Escapes are undone after
    // the quotes, so the last case turns two backslashes inside quotes into one.
    const DialectCase cases[] = {
        {"semicolons", semicolons, "1;\"a;b\";a,b;\"q\"\"q\"\r\n", {"1", "a;b", "a,b", "q\"q"}},
        {"tabs quoted as csv", tabs, "1\t\"q\"\"q\"\ta\\tb\n", {"1", "q\"q", "a\\tb"}},
        {"tsv escapes", TSV_DIALECT, "a\\\\b\tc\\td\te\\nf\\rg\n", {"a\\b", "c\td", "e\nf\rg"}},
        {"tsv other backslashes stay", TSV_DIALECT, "a\\ b\t\\\n", {"a\\ b", "\\"}},
        {"tsv quote inside a field", TSV_DIALECT, "Quote \" here\tx\n", {"Quote \" here", "x"}},
        {"tsv quote at the start only", TSV_DIALECT, "\"Boss\" said\t\"open\n", {"\"Boss\" said", "\"open"}},
        {"tsv quoted by a spreadsheet", TSV_DIALECT, "\"q\"\"q \\\\\"\t\"\"\n", {"q\"q \\", ""}},
    };
    for (const DialectCase& c : cases) {
        std::vector<CsvRow> rows;
        CsvError error;
        ASSERT_TRUE(csv_read(c.text, &rows, &error, {}, c.dialect)) << c.name << ": " << error.what;
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].fields, c.fields) << c.name;
    }
}

TEST(TableCsv, TellsTheSeparatorFromTheHeaderRow) {
    // clang-format off
    const std::pair<std::string, char> cases[] = {
        {"record,name,gold\r\n1;2\t3", ','}, {"record;name;gold\r\n", ';'}, {"record\tname\n", '\t'},
        {"\r\n\r\nrecord;gold\r\n", ';'}, {"record\r\n1,2", ','}, {"\"a,b\";c\n", ';'}, {"", ','},
    };
    // clang-format on
    for (const auto& [text, delimiter] : cases) EXPECT_EQ(csv_header_delimiter(text), delimiter) << text;
}

TEST(TableCsv, WritesTsvEscapedAndQuotedOnlyAtAStartingQuote) {
    // The tab inside the last value becomes a backslash and a t, so the real tabs left in the line
    // are all separators. The quote in the middle of q"q needs nothing.
    EXPECT_EQ(csv_write_row({"a b", "q\"q", "\\", "x\ty"}, TSV_DIALECT), "a b\tq\"q\t\\\\\tx\\ty\n");
    // A starting quote has the whole field quoted and its quotes doubled, since a reader would
    // take it for an opening one. The leading blank stays bare here, unlike in CSV.
    EXPECT_EQ(csv_write_row({"\"Boss\"", " lead"}, TSV_DIALECT), "\"\"\"Boss\"\"\"\t lead\n");
    EXPECT_EQ(csv_write_row({"a;b", "c"}, {';', false}), "\"a;b\";c\r\n");
}

// The values are picked to collide with the syntax: separators, quotes, line ends, and a real tab
// beside a backslash followed by t, which TSV must keep apart.
TEST(TableCsv, WrittenRowsReadBackAsTheyWereInEveryDialect) {
    const std::vector<Fields> rows = {
        {"", "x"}, {"\"", ",", "\r\n", "\r"}, {""}, {"☺ é", "@0F@"}, {"\t;\\t", "\"a\" b", " ;"}};
    for (const CsvDialect dialect : {CSV_DIALECT, CsvDialect{';', false}, CsvDialect{'\t', false}, TSV_DIALECT}) {
        std::string text;
        for (const Fields& row : rows) text += csv_write_row(row, dialect);
        std::vector<CsvRow> read;
        CsvError error;
        ASSERT_TRUE(csv_read(text, &read, &error, {}, dialect)) << error.what;
        // The row of one empty field would be lost here if it were written as an empty line.
        ASSERT_EQ(read.size(), rows.size()) << text;
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(read[i].fields, rows[i]) << text;
    }
}

}  // namespace
