// The page's import and export: vesk-table's checks and words on the open table.
#include "web/page_table_tool.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/sample_table.h"
#include "tools/table/table_export.h"

namespace {

// Each test gets a freshly filled sample table, reached through a const reference so that an
// import cannot change it.
class PageImportTest : public ::testing::Test {
protected:
    void SetUp() override { sample_fill_table(table_.get()); }
    const EnemyTable& table() const { return *table_; }

    std::unique_ptr<EnemyTable> table_ = std::make_unique<EnemyTable>();
};

std::string name_of(const EnemyRecord& record) {
    return std::string(reinterpret_cast<const char*>(&record.bytes[1]), record.bytes[0]);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST_F(PageImportTest, TakesAnEditedExportInEitherFormat) {
    // Both formats run the same steps: export the table, edit one name in the text, and read it
    // back as a full import, which works because no column or record was removed.
    for (const TableFormat format : {TableFormat::csv, TableFormat::json}) {
        std::string text = table_export(table(), format);
        const std::string old_name = name_of(table()[0]);
        // Replaces the first place where the name of record 1 occurs in the export. The new name
        // may differ in length, since the text has no fixed widths.
        text.replace(text.find(old_name), old_name.size(), "Dust Bunny");
        const char* file = format == TableFormat::json ? "mine.json" : "mine.csv";
        const PageImport got = page_import(table(), file, text, false);
        ASSERT_TRUE(got.table) << joined(got.lines);
        EXPECT_EQ(name_of((*got.table)[0]), "Dust Bunny");
        EXPECT_EQ(joined(got.lines),
                  std::string(file) +
                      ": changed 1 field in 1 record; on the editor's screen now, saved when you leave with YES\n");
    }
}

// One file that yields no table. Empty `lines` means that the wording is not compared in the loop,
// not that no lines are expected.
struct RefusalCase {
    const char* what;
    std::string name, text;
    bool partial;
    std::string lines;  // what the page says, in full
};

TEST_F(PageImportTest, RefusesWithVeskTablesWordsAndTakesNothing) {
    // The checks after the loop pick cases 1 and 3 by index, so their places in this list matter.
    const RefusalCase cases[] = {
        {"a bad number", "p.csv", "record,gold\n5,abc\n", true,
         "p.csv, line 2, column gold: \"abc\" is not a whole number; a whole number from -2147483648 to "
         "2147483647 is wanted\n1 problem; nothing was changed\n"},
        {"some columns, not ticked", "p.csv",
         "record,level,monster,name,strength,gold,weapon,experience,"
         "hit_points\n",
         false, ""},
        {"nothing changed", "same.json", table_export(table(), TableFormat::json), false,
         "same.json: no field changed\n"},
        {"not UTF-8", "p.csv", "record,name\n5,Caf\xE9\n", true, ""},
        {"a name with a control character", "a\x1b[2J.csv", "record,gold\n5,x\n", true, ""},
    };
    for (const RefusalCase& c : cases) {
        // "Nothing changed" is among the cases because it also gives a null table, though its line
        // reports no problem.
        const PageImport got = page_import(table(), c.name, c.text, c.partial);
        EXPECT_FALSE(got.table) << c.what;
        ASSERT_FALSE(got.lines.empty()) << c.what;
        if (!c.lines.empty()) {
            EXPECT_EQ(joined(got.lines), c.lines) << c.what;
        }
        // Checked for every case, though it matters for the one whose file name holds an escape
        // character.
        for (const std::string& line : got.lines) EXPECT_EQ(line.find('\x1b'), std::string::npos) << c.what;
    }
    // A header without any record, read as a full import: the last line must point to the box that
    // allows partial files.
    const PageImport some = page_import(table(), "p.csv", cases[1].text, false);
    EXPECT_NE(some.lines.back().find("tick \"only some columns or records\""), std::string::npos) << joined(some.lines);
    // The byte E9 followed by a newline is not valid UTF-8, so this file is refused at the
    // conversion, before its rows are read.
    EXPECT_NE(joined(page_import(table(), "p.csv", cases[3].text, true).lines).find("nothing was changed"),
              std::string::npos);
    // One byte over 16,777,216. The equality also shows that the size line stands alone, without
    // the closing count of problems.
    EXPECT_EQ(page_import(table(), "big.csv", std::string((16u << 20) + 1, 'x'), false).lines,
              std::vector<std::string>{"big.csv is over 16 MiB, far more than an export"});
}

TEST(PageImportSize, AFileOverTheCapIsRefusedByItsSizeAlone) {
    // The limit is inclusive: a size equal to the cap gives "", and one byte more gives the
    // refusal.
    const double cap = 16u << 20;
    EXPECT_EQ(page_import_too_large("fine.csv", cap), "");
    EXPECT_EQ(page_import_too_large("empty.csv", 0), "");
    EXPECT_EQ(page_import_too_large("big.csv", cap + 1), "big.csv is over 16 MiB, far more than an export");
    EXPECT_EQ(page_import_too_large("huge\x1b[2J.json", 3e9),
              "huge\\x1b[2J.json is over 16 MiB, far more than an export");
}

TEST_F(PageImportTest, APartialImportChangesOnlyWhatItNames) {
    const PageImport got = page_import(table(), "gold.csv", "record,gold\n5,77\n", true);
    ASSERT_TRUE(got.table) << joined(got.lines);
    // The expected table is a copy of the original with four bytes changed, so the comparison of
    // the whole memory proves that no other field or record was touched.
    auto expected = std::make_unique<EnemyTable>(table());
    const int32_t gold = 77;
    // Record 5 is index 4, and its gold is a 32-bit number at byte 65. It is written here by
    // offset, so that the expectation does not depend on the code that stores fields.
    std::memcpy(&(*expected)[4].bytes[65], &gold, sizeof gold);
    EXPECT_EQ(std::memcmp(got.table->data(), expected->data(), sizeof(EnemyTable)), 0);
    EXPECT_NE(got.lines[0].find("(a partial import: columns gold; 1 record)"), std::string::npos) << got.lines[0];
}

TEST(PageExportName, IsTheTablesNameWithTheFormatsEnding) {
    EXPECT_EQ(page_export_name("VENEMY.DAT", TableFormat::csv), "VENEMY.csv");
    // Only the last ending goes: "my.table.dat" keeps "my.table". A leading dot, as in ".hidden",
    // belongs to the name, and an empty name falls back to VENEMY.
    EXPECT_EQ(page_export_name("my.table.dat", TableFormat::json), "my.table.json");
    EXPECT_EQ(page_export_name("NOEXT", TableFormat::csv), "NOEXT.csv");
    EXPECT_EQ(page_export_name(".hidden", TableFormat::csv), ".hidden.csv");
    EXPECT_EQ(page_export_name("", TableFormat::json), "VENEMY.json");
}

}  // namespace
