// The import's messages about what a file holds: every value quoted from the file, in CSV or
// JSON, cut after 100 characters with its length, however large the value (a message once
// grew with it, to megabytes); what cannot be seen named (a second byte-order mark); a number
// as the file writes it; the advice that fits the file's format; and counts in good grammar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/sample_table.h"
#include "tools/table/table_encoding.h"
#include "tools/table/table_import.h"

namespace {

// The expected texts work out their counts and columns from this, so it can change; but it must
// stay above 308, or the 1 followed by this many zeros no longer overflows a double.
constexpr size_t HUGE_SIZE = 1u << 20;  // a value far past any field; the message stays small

// All ten columns, for the case whose row of one field is held against a header of 10; the other
// CSV cases name just the columns they need.
const std::string HEADER = "record,level,monster,name,strength,gold,weapon,experience,hit_points,death_saying";

// The problems a partial import of `text` finds, as "where: what".
std::vector<std::string> problems(const std::string& text, TableFormat format) {
    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    // No delimiter is given, so CSV text is split by the one csv_header_delimiter finds in its
    // header. With partial set, a case can hold record and gold alone without a message for each
    // column left out.
    const ImportOptions options{format, std::nullopt, true, false};
    // What the reader finds and what the later check of the rows finds come out in one list, so a
    // case can expect either kind.
    const auto changes =
        std::make_unique<ImportChanges>(table_import_rows(*table, table_read_rows(text, options), options));
    std::vector<std::string> lines;
    // A problem of the document as a whole has an empty place, so its line begins with ": ".
    for (const ImportProblem& p : changes->problems) lines.push_back(p.where + ": " + p.what);
    return lines;
}

// The first 100 characters of a run of `c`, then its length: how a message quotes it.
std::string cut(char c, size_t size) { return std::string(100, c) + "... (" + std::to_string(size) + " characters)"; }

struct MessageCase {
    const char* name;
    TableFormat format;
    std::string text;
    // The whole list in the order reported, not a sample of it.
    std::vector<std::string> said;
};

std::vector<MessageCase> message_cases() {
    const std::string digits(HUGE_SIZE, '9'), letters(HUGE_SIZE, 'x');
    constexpr TableFormat csv = TableFormat::csv, json = TableFormat::json;
    // Ends the message of the CSV run of nines and of the JSON number of 30 digits. The parser
    // holds the latter as a double, but read_cell passes on the file's own digits, so it reaches
    // the same range check.
    const std::string range = "; a whole number from -2147483648 to 2147483647 is wanted";
    // A cut counts the quoted text's own punctuation. The unclosed string follows 11 characters,
    // `[{"name": "`, so the text ends at column HUGE_SIZE + 12; its quote mark and 99 letters fill
    // the 100 shown. The array is shown as JSON, its two brackets and two quotes adding 4. A key
    // given twice is noted during parsing, by element; the unknown key is reported once the object
    // is built, by its record number.
    return {
        {"a huge record number",
         csv,
         "record,gold\n" + digits + ",1\n",
         {"line 2, column record: " + cut('9', HUGE_SIZE) + " is out of the signed 32-bit range" + range}},
        {"a huge column name",
         csv,
         "record," + letters + "\n1,1\n",
         {"line 1, column 2: unknown column \"" + std::string(100, 'x') + "\"... (" + std::to_string(HUGE_SIZE) +
          " characters); the columns are record, level, monster, name, strength, gold, weapon, experience, "
          "hit_points, death_saying"}},
        {"a second byte-order mark",
         csv,
         "\xEF\xBB\xBF\xEF\xBB\xBFrecord,gold\n1,1\n",
         {"line 1, column 1: unknown column \"\\u{FEFF}record\": a byte-order mark (U+FEFF), which most editors "
          "do not show, stands before record; remove it",
          "line 1: column record is missing; a partial import finds each row's record by it"}},
        {"one field", csv, HEADER + "\n1\n", {"line 2: the row has 1 field, the header 10"}},
        {"a huge unknown key",
         json,
         "[{\"record\": 1, \"" + letters + "\": 1}]",
         {"record 1: unknown key \"" + std::string(100, 'x') + "\"... (" + std::to_string(HUGE_SIZE) + " characters)"}},
        {"a huge key twice",
         json,
         "[{\"record\": 1, \"" + letters + "\": 1, \"" + letters + "\": 2}]",
         {"element 1: key \"" + std::string(100, 'x') + "\"... (" + std::to_string(HUGE_SIZE) +
              " characters) is given twice",
          "record 1: unknown key \"" + std::string(100, 'x') + "\"... (" + std::to_string(HUGE_SIZE) + " characters)"}},
        {"a string never closed",
         json,
         "[{\"name\": \"" + letters,
         {": not JSON: parse error at line 1, column " + std::to_string(HUGE_SIZE + 12) +
          ": syntax error while parsing value - invalid string: missing closing quote; last read: '\"" +
          std::string(99, 'x') + "... (" + std::to_string(HUGE_SIZE + 1) + " characters)'"}},
        {"a number past a double's range",
         json,
         "[{\"record\": 1, \"gold\": 1" + std::string(HUGE_SIZE, '0') + "}]",
         {": not JSON: number overflow parsing '1" + std::string(99, '0') + "... (" + std::to_string(HUGE_SIZE + 1) +
          " characters)'"}},
        {"a number past 64 bits",
         json,
         "[{\"record\": 1, \"gold\": 123456789012345678901234567890}]",
         {"record 1, key gold: 123456789012345678901234567890 is out of the signed 32-bit range" + range}},
        {"a huge record given as a string",
         json,
         "[{\"record\": \"" + letters + "\"}]",
         {"element 1, key record: record must be a whole number, not \"" + std::string(100, 'x') + "\"... (" +
          std::to_string(HUGE_SIZE) + " characters)"}},
        {"a huge record given as an array",
         json,
         "[{\"record\": [\"" + letters + "\"]}]",
         {"element 1, key record: record must be a whole number, not [\"" + std::string(98, 'x') + "... (" +
          std::to_string(HUGE_SIZE + 4) + " characters)"}},
        {"an exponent",
         json,
         "[{\"record\": 1, \"gold\": 5e0, \"strength\": 1.50}]",
         {"record 1, key gold: gold must be a whole number, not 5e0",
          "record 1, key strength: strength must be a whole number, not 1.50"}},
    };
}

TEST(TableImportMessages, QuoteAtMostAHundredCharactersOfAnyValueAndSayWhatTheFileSays) {
    for (const MessageCase& c : message_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> said = problems(c.text, c.format);
        // Equality of the lists also catches a problem too many, one lost or a changed order.
        EXPECT_EQ(said, c.said);
        // A bound that does not move with HUGE_SIZE, so it holds even if an expected text above is
        // edited to let a value through whole.
        for (const std::string& line : said) EXPECT_LT(line.size(), 400u);
    }
}

// The advice for a file in another encoding is that of its format.
TEST(TableImportMessages, AFileInAnotherEncodingIsToldToBeSavedInItsOwnFormat) {
    const struct {
        const char* name;
        // UTF-16 puts a zero byte in each of these characters, so those texts are given their
        // length; from the bare literal the first would end after 3 of its 10 bytes.
        std::string raw;
        std::string said;
    } cases[] = {
        {"UTF-16 JSON", std::string("\xFF\xFE \0\n\0[\0{\0", 10),
         ": the file is UTF-16, as Windows PowerShell's > writes it; save it as UTF-8 JSON"},
        {"UTF-16 JSON, big-endian", std::string("\xFE\xFF\0[\0{", 6),
         ": the file is UTF-16, as Windows PowerShell's > writes it; save it as UTF-8 JSON"},
        {"UTF-16 CSV", std::string("\xFF\xFEr\0e\0", 6),
         ": the file is UTF-16, as a spreadsheet's \"Unicode Text\" saves it; save it as CSV UTF-8"},
        {"Windows-1252 JSON", "\xEF\xBB\xBF [{\"name\": \"Caf\xE9\"}]",
         "line 1: byte E9h is not UTF-8, as in a file saved in Windows-1252 (cp1252): save it as UTF-8 JSON, or "
         "import it with --encoding cp1252"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        ImportProblem problem;
        // The call is given no format or file name, so the advice has to come from the bytes: past
        // any mark and white space, the JSON texts start with a bracket and the CSV one with a
        // letter. In the last case E9h would open a longer UTF-8 sequence, but a quote mark
        // follows it.
        EXPECT_FALSE(table_input_to_utf8(c.raw, TableEncoding::utf8, &text, &problem));
        EXPECT_EQ(problem.where + ": " + problem.what, c.said);
    }
}

}  // namespace
