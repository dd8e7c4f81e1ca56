// Partial imports, as csvcut, csvgrep and jq leave a file: keyed by record, only the fields
// given changed; the whole-file checks kept for whole files; and the apostrophe of a
// spreadsheet-safe export dropped only when asked.
#include <gtest/gtest.h>

#include "tools/table/table_export.h"
#include "tools/table/table_import.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

// One import and what it must give: the problems as problems_of writes them, in order, and the two
// counts. rows counts what the file holds even when the import is refused, so a case with problems
// can have 0 changed fields and 1 or 2 rows.
struct PartialCase {
    const char* name;
    TableFormat format;
    std::string text;
    std::vector<std::string> problems;
    int fields_changed;
    int rows;
};

// Joins place and message as "where: what". A problem of the whole file has an empty where and so
// begins with ": ".
std::vector<std::string> problems_of(const ImportChanges& changes) {
    std::vector<std::string> lines;
    for (const ImportProblem& p : changes.problems) lines.push_back(p.where + ": " + p.what);
    return lines;
}

// The sample's record 1 is "Cellar Mouse", strength 4, gold 4; record 23 is level 3, monster 1.
TEST(TablePartialImport, ChangesOnlyTheFieldsAndRecordsAFileHolds) {
    // In "some columns" record 1 takes a new name and gold 40 for 4, while record 2 repeats what
    // it has, so four cells make 2 changes. "columns in any order" also has semicolons and bare LF
    // under the same options as the comma cases, so both must be told from the text. In "jq's
    // selection" the two objects hold different keys.
    constexpr TableFormat csv = TableFormat::csv, json = TableFormat::json;
    // clang-format off
    const PartialCase cases[] = {
        {"some columns", csv, "record,name,gold\r\n1,Cellar Rat,40\r\n2,Puddle Newt,9\r\n", {}, 2, 2},
        {"columns in any order", csv, "gold;record\n7;23\n", {}, 1, 1},
        {"the record alone", csv, "record\r\n5\r\n", {}, 0, 1},
        {"no rows", csv, "record,gold\r\n", {}, 0, 0},
        {"level and monster checked", csv, "record,level,gold\r\n23,2,7\r\n",
         {"line 2, column level: level 2 does not match: record 23 is level 3, monster 1"}, 0, 1},
        {"no record column", csv, "name,gold\r\nX,1\r\n",
         {"line 1: column record is missing; a partial import finds each row's record by it"}, 0, 1},
        {"a record twice", csv, "record,gold\r\n1,5\r\n1,6\r\n", {"line 3: record 1 is given twice, also at line 2"}, 0, 2},
        {"a column twice", csv, "record,gold,gold\r\n1,5,6\r\n", {"line 1, column 3: column gold is also column 2"}, 0, 1},
        {"jq's selection", json, "[{\"record\": 23, \"level\": 3, \"gold\": 7}, {\"record\": 24, \"name\": \"Z\"}]", {}, 2, 2},
        {"an object without its record", json, "[{\"gold\": 7}]",
         {"element 1, key record: the key is missing; a partial import finds each object's record by it"}, 0, 1},
    };
    // clang-format on
    const auto table = table_of(sample_image());
    for (const PartialCase& c : cases) {
        // The third option is the partial import, the fourth the dropping of the spreadsheet
        // apostrophe; reader and import get the same options.
        const ImportOptions options{c.format, std::nullopt, true, false};
        const ImportChanges changes = table_import_rows(*table, table_read_rows(c.text, options), options);
        EXPECT_EQ(problems_of(changes), c.problems) << c.name;
        EXPECT_EQ(changes.fields_changed, c.fields_changed) << c.name;
        EXPECT_EQ(changes.rows, c.rows) << c.name;
    }
}

TEST(TablePartialImport, LeavesEveryOtherByteAsItWas) {
    const auto table = table_of(odd_image());
    const ImportOptions options{TableFormat::csv, std::nullopt, true, false};
    const ImportChanges changes =
        table_import_rows(*table, table_read_rows("record,gold,hit_points\r\n3,750,22\r\n", options), options);
    // problems[0] is read only when the check fails, and then there is one.
    ASSERT_TRUE(changes.problems.empty()) << changes.problems[0].what;
    EXPECT_EQ(changes.fields_changed, 1);  // hit points 22 as they were
    // given marks the columns the file holds, not those that changed: hit_points is true although
    // it kept its 22.
    const std::array<bool, TABLE_COLUMN_COUNT> given = {true, false, false, false, false,
                                                        true, false, false, true,  false};
    EXPECT_EQ(changes.given, given);
    Bytes expected = odd_image();
    // Vectors of different length are unequal, so the image is first brought to the length of the
    // table's bytes.
    expected.resize(ENEMY_FILE_BYTES);
    // Index 2 is record 3, as the images count records from 0.
    put_number(expected, 2, GOLD_AT, 750);
    EXPECT_EQ(table_bytes(changes.table), expected);
}

// Without --partial, what is missing is refused as before, marked so that the message can name
// --partial.
TEST(TablePartialImport, AWholeImportStillWantsEveryColumnAndRecord) {
    const auto table = table_of(sample_image());
    const ImportChanges changes = table_import_rows(*table, table_read_csv("record,gold\r\n1,5\r\n"));
    // ASSERT, because back() below needs at least one problem.
    ASSERT_FALSE(changes.problems.empty());
    for (const ImportProblem& p : changes.problems) EXPECT_TRUE(p.missing) << p.what;
    EXPECT_EQ(problems_of(changes).back(), ": records 2 to 131 are missing");
}

// The safe export puts an apostrophe before "=1+1" and also before "'Tis", which has one of its
// own; so dropping exactly one gives both names back, and the round trip changes nothing.
TEST(TableSpreadsheetImport, DropsTheMarkOnlyWhenAskedAndNamesTheOptionOtherwise) {
    Bytes image = sample_image();
    put_text(image, 0, NAME_AT, "=1+1");
    put_text(image, 1, NAME_AT, "'Tis");
    const auto table = table_of(image);
    const std::string safe = table_export(*table, ExportOptions{TableFormat::csv, ',', true});
    ASSERT_NE(safe.find("1,1,1,'=1+1,"), std::string::npos);
    ASSERT_NE(safe.find("2,1,2,''Tis,"), std::string::npos);

    const ImportOptions marked{TableFormat::csv, std::nullopt, false, true};
    const ImportChanges read_back = table_import_rows(*table, table_read_rows(safe, marked), marked);
    EXPECT_TRUE(read_back.problems.empty());
    EXPECT_EQ(read_back.fields_changed, 0);

    const ImportChanges plain = table_import_rows(*table, table_read_csv(safe));
    EXPECT_EQ(problems_of(plain),
              (std::vector<std::string>{"line 2, column name: \"'=1+1\" begins with the apostrophe of export "
                                        "--spreadsheet-safe; import with --spreadsheet-safe to drop it",
                                        "line 3, column name: \"''Tis\" begins with the apostrophe of export "
                                        "--spreadsheet-safe; import with --spreadsheet-safe to drop it"}));
    // The plain export stays exact, and a text typed with its own apostrophe still goes in.
    EXPECT_NE(table_export_csv(*table).find("1,1,1,=1+1,"), std::string::npos);
    // One apostrophe before this name is not refused as the mark, even with the spreadsheet option
    // off; the partial import lets two columns and one row do.
    const std::string typed = "record,name\r\n3,'Twas\r\n";
    const ImportOptions partial{TableFormat::csv, std::nullopt, true, false};
    EXPECT_EQ(table_import_rows(*table, table_read_rows(typed, partial), partial).fields_changed, 1);
}

}  // namespace
