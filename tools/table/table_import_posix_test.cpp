// The import's checks: each bad row with its message, nothing applied when any is wrong, and
// what spreadsheets write (a byte-order mark, CRLF) accepted.
#include <gtest/gtest.h>

#include "tools/table/table_export.h"
#include "tools/table/table_import.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

// Exports the table and replaces the first place where from stands, so from must be long enough to
// pick the wanted row. EXPECT is used because ASSERT works only in a function returning void; the
// second test of npos keeps replace from throwing, and the text then comes back unedited.
std::string csv_with(const EnemyTable& table, const std::string& from, const std::string& to) {
    std::string text = table_export_csv(table);
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> problems_of(const ImportChanges& changes) {
    std::vector<std::string> lines;
    for (const ImportProblem& p : changes.problems) lines.push_back(p.where + ": " + p.what);
    return lines;
}

// An edit of the exported text and every problem it must give, in order; the comparison also fails
// on a problem too many.
struct BadCsv {
    const char* name;
    std::string from, to;
    std::vector<std::string> problems;
};

TEST(TableImport, ListsEveryProblemOfACsvAndChangesNothing) {
    const auto table = table_of(odd_image());
    const std::string header = "record,level,monster,name,strength,gold,weapon,experience,hit_points,death_saying";
    const BadCsv cases[] = {
        {"text too long",
         "2,1,2,Puddle Newt,",
         "2,1,2," + std::string(52, 'N') + ",",
         {"line 3, column name: 52 characters; name takes at most 51"}},
        {"not in code page 437",
         "2,1,2,Puddle Newt,",
         "2,1,2,Newt €,",
         {"line 3, column name: character 6, U+20AC (€), is not in code page 437"}},
        {"a control character",
         "2,1,2,Puddle Newt,",
         "2,1,2,\"Newt\x1B[2J\",",
         {"line 3, column name: character 5, U+001B, is not in code page 437"}},
        {"number out of range",
         "2,1,2,Puddle Newt,6,-3,",
         "2,1,2,Puddle Newt,6,2147483648,",
         {"line 3, column gold: 2147483648 is out of the signed 32-bit range; a whole number from "
          "-2147483648 to 2147483647 is wanted"}},
        {"not a number",
         "2,1,2,Puddle Newt,6,",
         "2,1,2,Puddle Newt,six,",
         {"line 3, column strength: \"six\" is not a whole number; a whole number from -2147483648 to "
          "2147483647 is wanted"}},
        {"not a whole number",
         "2,1,2,Puddle Newt,6,",
         "2,1,2,Puddle Newt,13.5,",
         {"line 3, column strength: \"13.5\" is not a whole number; a whole number from -2147483648 to "
          "2147483647 is wanted"}},
        {"record twice",
         "3,1,3,",
         "2,1,2,",
         {"line 4: record 2 is given twice, also at line 3", ": record 3 is missing"}},
        {"record out of range",
         "3,1,3,",
         "132,1,3,",
         {"line 4, column record: record 132 does not exist; the records are 1 to 131", ": record 3 is missing"}},
        {"level and monster wrong",
         "3,1,3,",
         "3,2,4,",
         {"line 4, column level: level 2 does not match: record 3 is level 1, monster 3",
          "line 4, column monster: monster 4 does not match: record 3 is level 1, monster 3"}},
        {"unknown column",
         header,
         "record,level,monster,name,strength,Gold,weapon,experience,hit_points,death_saying",
         {"line 1, column 6: unknown column \"Gold\"; the columns are record, level, monster, "
          "name, strength, gold, weapon, experience, hit_points, death_saying",
          "line 1: column gold is missing"}},
        {"missing column",
         header,
         "record,level,monster,name,strength,gold,weapon,experience,hit_points,saying",
         {"line 1, column 10: unknown column \"saying\"; the columns are record, level, monster, "
          "name, strength, gold, weapon, experience, hit_points, death_saying",
          "line 1: column death_saying is missing"}},
        {"short row",
         "2,1,2,Puddle Newt,6,-3,",
         "2,1,2\r\nx,",
         {"line 3: the row has 3 fields, the header 10", "line 4: the row has 5 fields, the header 10",
          "line 4, column record: \"x\" is not a whole number; a whole number from -2147483648 to 2147483647 is wanted",
          "line 4, column level: \"Barbed Reed\" is not a whole number; a whole number from -2147483648 to "
          "2147483647 is wanted"}},
        {"stray quote",
         "2,1,2,Puddle Newt,",
         "2,1,2,\"Puddle\" Newt,",
         {"line 3: a quoted field goes on after its closing quote (a quote inside quotes is written twice)"}},
    };
    for (const BadCsv& c : cases) {
        const ImportChanges changes = table_import_rows(*table, table_read_csv(csv_with(*table, c.from, c.to)));
        EXPECT_EQ(problems_of(changes), c.problems) << c.name;
        EXPECT_EQ(changes.fields_changed, 0) << c.name;
        // A count of 0 alone would not show altered bytes, so the tables are compared as well.
        EXPECT_EQ(table_bytes(changes.table), table_bytes(*table)) << c.name;
    }
}

TEST(TableImport, ReportsProblemsOfSeveralRowsTogether) {
    const auto table = table_of(sample_image());
    std::string text = csv_with(*table, "2,1,2,Puddle Newt,8,", "2,1,2,Puddle Newt,x,");
    const size_t at = text.find("\r\n5,1,5,");
    text.replace(at, 8, "\r\n5,1,5,\xC3");
    const ImportChanges changes = table_import_rows(*table, table_read_csv(text));
    ASSERT_EQ(changes.problems.size(), 2u);
    EXPECT_EQ(changes.problems[0].where, "line 3, column strength");
    EXPECT_EQ(changes.problems[1].where, "line 6, column name");
}

struct BadJson {
    const char* name;
    std::string from, to;
    std::vector<std::string> problems;
};

// Problems of a value name the record; a record that is no number, a doubled key or a doubled
// record names the element, counted from 1.
TEST(TableImport, ListsEveryProblemOfAJsonAndChangesNothing) {
    const auto table = table_of(sample_image());
    const std::string first = "\"record\": 1,";
    const std::string exported = table_export_json(*table);
    // Cuts out the first object from its two-space indent to its closing brace, the 3 bytes of "
    // }" included and the comma after it left out; the case that repeats the object adds its own
    // comma.
    const size_t open = exported.find("  {"), close = exported.find("  }", open) + 3;
    const std::string record_1 = exported.substr(open, close - open);
    // The patterns fall in record 1 because it comes first and has strength 4; with another
    // strength there, a later record would be edited and the messages would not match. 4294967296
    // is 2 to the 32nd, which cut to 32 bits would pass as 0. In "one element too many" the copy
    // goes in front, so the exported record 1 becomes element 2, the one reported.
    const BadJson cases[] = {
        {"text as number",
         "\"name\": \"Cellar Mouse\"",
         "\"name\": 5",
         {"record 1, key name: name must be a string, not number"}},
        {"number as text",
         "\"strength\": 4,",
         "\"strength\": \"4\",",
         {"record 1, key strength: strength must be a whole number, not \"4\""}},
        {"fraction",
         "\"strength\": 4,",
         "\"strength\": 4.5,",
         {"record 1, key strength: strength must be a whole number, not 4.5"}},
        {"object as number",
         "\"strength\": 4,",
         "\"strength\": {\"min\": [1, 2]},",
         {"record 1, key strength: strength must be a whole number, not {\"min\":[1,2]}"}},
        {"out of range",
         "\"strength\": 4,",
         "\"strength\": 4294967296,",
         {"record 1, key strength: 4294967296 is out of the signed 32-bit range; a whole number "
          "from -2147483648 to 2147483647 is wanted"}},
        {"unknown key", first, first + " \"colour\": 3,", {"record 1: unknown key \"colour\""}},
        {"key twice", first, first + " \"gold\": 3,", {"element 1: key \"gold\" is given twice"}},
        {"missing key", "\"strength\": 4,", "", {"record 1, key strength: the key is missing"}},
        {"no record",
         first,
         "\"record\": \"one\",",
         {"element 1, key record: record must be a whole number, not \"one\"", ": record 1 is missing"}},
        {"one element too many",
         "[\n",
         "[\n" + record_1 + ",\n",
         {"element 2: record 1 is given twice, also at element 1"}},
        {"not an array",
         "[",
         "{\"x\": [",
         {": the file holds a JSON object; an array of one object per record is wanted"}},
    };
    for (const BadJson& c : cases) {
        std::string text = exported;
        const size_t at = text.find(c.from);
        // A pattern not found ends the test here, as replace at npos would throw.
        ASSERT_NE(at, std::string::npos) << c.name;
        text.replace(at, c.from.size(), c.to);
        // The edit opened an object around the array; without this closing brace the text would be
        // a syntax error instead.
        if (std::string(c.name) == "not an array") text += "}";
        const ImportChanges changes = table_import_rows(*table, table_read_json(text));
        EXPECT_EQ(problems_of(changes), c.problems) << c.name;
        EXPECT_EQ(changes.fields_changed, 0) << c.name;
    }
}

TEST(TableImport, ReportsJsonSyntaxWithItsPlace) {
    const auto table = table_of(sample_image());
    // In the second line the 1 is at column 14, its comma at 15 and the stray comma at 16.
    const ImportChanges changes = table_import_rows(*table, table_read_json("[\n  {\"record\": 1,,}\n]"));
    ASSERT_EQ(changes.problems.size(), 1u);
    // Only the beginning is compared, so the rest of the parser's wording may vary.
    EXPECT_TRUE(changes.problems[0].what.starts_with("not JSON: parse error at line 2, column 16"))
        << changes.problems[0].what;
}

TEST(TableImport, AcceptsAByteOrderMarkAndCrlfOrLfLineEnds) {
    const auto table = table_of(sample_image());
    std::string lf = table_export_csv(*table);
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    for (const std::string& text :
         {"\xEF\xBB\xBF" + table_export_csv(*table), lf, "\xEF\xBB\xBF" + table_export_json(*table)}) {
        // The brace tells the JSON text from the CSV ones; this holds as long as no text of the
        // sample has one.
        const ImportRows rows = text.find('{') != std::string::npos ? table_read_json(text) : table_read_csv(text);
        const ImportChanges changes = table_import_rows(*table, rows);
        EXPECT_TRUE(problems_of(changes).empty()) << problems_of(changes)[0];
        EXPECT_EQ(changes.fields_changed, 0);
    }
}

// A stored text over the limit may come back unchanged; only a changed one must fit.
TEST(TableImport, KeepsAnUnchangedOverLongTextAndRefusesAChangedOne) {
    const auto table = table_of(odd_image());
    // Record 22's name as odd_image stores it, 55 characters against a limit of 51; csv_with must
    // find it to append the x.
    const std::string long_name = std::string(55, 'L');
    EXPECT_TRUE(table_import_rows(*table, table_read_csv(table_export_csv(*table))).problems.empty());
    const ImportChanges changed =
        table_import_rows(*table, table_read_csv(csv_with(*table, long_name, long_name + "x")));
    EXPECT_EQ(problems_of(changed),
              std::vector<std::string>{"line 23, column name: 56 characters; name takes at most 51"});
}

TEST(TableImport, StoresAChangedTextAsTheEditorDoesAndCountsChanges) {
    const auto table = table_of(odd_image());
    // Two rows changed in one file: record 21's name and record 2's gold.
    std::string both = table_export_csv(*table);
    // Lengths are in bytes: the sign ␀, which stands for a zero byte in the export, takes 3 of
    // them in UTF-8.
    both.replace(both.find("Nul␀Name"), std::string("Nul␀Name").size(), "A␀B");
    both.replace(both.find("2,1,2,Puddle Newt,6,-3,"), 23, "2,1,2,Puddle Newt,6,-4,");
    const ImportChanges changes = table_import_rows(*table, table_read_csv(both));
    ASSERT_TRUE(changes.problems.empty()) << changes.problems[0].what;
    EXPECT_EQ(changes.fields_changed, 2);
    EXPECT_EQ(changes.records_changed, 2);
    const EnemyRecord& r = changes.table[20];
    // Byte 0 holds the length and the text follows. Writing A, 0, B over the old Nul, 0, Name
    // touches bytes 1 to 3 only, so the old zero and Name remain behind the new end.
    EXPECT_EQ(r.bytes[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.bytes[1]), 8), std::string("A\0B\0Name", 8));
    EXPECT_EQ(r.bytes[9], 'H');  // the left-overs after the old text stay
    EXPECT_EQ(enemy_number(changes.table[1], EnemyNumberField::gold), -4);
}

// A known ending decides, whatever its case, even against a text that begins with "[". Without one
// the text is looked at past a byte-order mark and white space: "[" means JSON, and "record,level"
// is taken as CSV.
TEST(TableImport, GuessesTheFormatFromTheNameThenTheText) {
    EXPECT_EQ(table_guess_format("a.JSON", "record"), TableFormat::json);
    EXPECT_EQ(table_guess_format("a.csv", "["), TableFormat::csv);
    EXPECT_EQ(table_guess_format("a.Tsv", "["), TableFormat::tsv);
    EXPECT_EQ(table_guess_format("-", "\xEF\xBB\xBF \r\n["), TableFormat::json);
    EXPECT_EQ(table_guess_format("/dev/fd/63", "record,level"), TableFormat::csv);
}

}  // namespace
