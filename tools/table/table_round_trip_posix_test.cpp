// Export, then import of the unchanged export, leaves a table file byte for byte as it was; an
// edited export changes exactly the edited fields' bytes.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/table/table_commands.h"
#include "tools/table/table_export.h"
#include "tools/table/table_import.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

// Each way a file can be written and read back: the export's options, a name from which the
// import knows the format (a CSV file's separator from its header row), the import's options.
struct Dialect {
    const char* name;
    ExportOptions exported;
    const char* file;
    bool spreadsheet_safe;
};
const Dialect DIALECTS[] = {
    {"csv", {TableFormat::csv}, "export.csv", false},
    {"csv with semicolons", {TableFormat::csv, ';'}, "export.csv", false},
    {"csv with tabs", {TableFormat::csv, '\t'}, "export.csv", false},
    {"tsv", {TableFormat::tsv}, "export.tsv", false},
    {"json", {TableFormat::json}, "export.json", false},
    {"spreadsheet-safe csv", {TableFormat::csv, ',', true}, "export.csv", true},
    {"spreadsheet-safe tsv", {TableFormat::tsv, ',', true}, "export.tsv", true},
};

ImportRows read_rows(const Dialect& d, const std::string& text) {
    return table_read_rows(text, {table_guess_format(d.file, text), std::nullopt, false, d.spreadsheet_safe});
}

// Every fixture: the sample, the odd table, and the data file fuzzer's seeds that are tables.
std::vector<std::pair<std::string, Bytes>> fixtures() {
    std::vector<std::pair<std::string, Bytes>> all = {{"sample", sample_image()}, {"odd", odd_image()}};
    for (const auto& entry : std::filesystem::directory_iterator(VESK_SOURCE_DIR "/fuzz/corpus/enemy_file_fuzz")) {
        Bytes bytes = read_file(entry.path());
        if (bytes.size() >= static_cast<size_t>(ENEMY_FILE_BYTES)) all.emplace_back(entry.path().filename(), bytes);
    }
    return all;
}

TEST(TableRoundTrip, AnUnchangedExportChangesNoFieldOfAnyFixture) {
    for (const auto& [name, bytes] : fixtures()) {
        const auto table = table_of(bytes);
        for (const Dialect& d : DIALECTS) {
            const ImportChanges changes =
                table_import_rows(*table, read_rows(d, table_export(*table, d.exported)),
                                  {TableFormat::csv, std::nullopt, false, d.spreadsheet_safe});
            EXPECT_TRUE(changes.problems.empty())
                << name << " " << d.name << ": " << changes.problems[0].where << ": " << changes.problems[0].what;
            EXPECT_EQ(changes.fields_changed, 0) << name << " " << d.name;
            EXPECT_EQ(table_bytes(changes.table), table_bytes(*table)) << name << " " << d.name;
        }
    }
}

class TableRoundTripFile : public TableFolderTest {
protected:
    int run_import(const char* file, bool dry_run = false, bool spreadsheet_safe = false) {
        std::ostringstream out, err;
        ImportRequest request;
        request.dry_run = dry_run;
        request.spreadsheet_safe = spreadsheet_safe;
        const int status = table_command_import(file, ENEMY_FILE_NAME, request, out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }
    int run_export(const Dialect& d) {
        std::ostringstream out, err;
        const ExportOptions& e = d.exported;
        return table_command_export(ENEMY_FILE_NAME, {e.format, e.delimiter, e.spreadsheet_safe, d.file}, out, err);
    }
    std::string out_, err_;
};

TEST_F(TableRoundTripFile, ExportThenImportLeavesTheFileByteForByte) {
    for (const auto& [name, bytes] : fixtures()) {
        for (const Dialect& d : DIALECTS) {
            write_file(ENEMY_FILE_NAME, bytes);
            ASSERT_EQ(run_export(d), 0) << name;
            EXPECT_EQ(run_import(d.file, false, d.spreadsheet_safe), 0) << name << " " << d.name << ": " << err_;
            EXPECT_EQ(out_, "no field changed; nothing written\n");
            EXPECT_EQ(read_file(ENEMY_FILE_NAME), bytes) << name << " " << d.name;
        }
    }
}

// The odd table with one gold and one name changed in the export's text: only those fields'
// bytes change in the file; the name's later bytes, the other texts' left-overs and the 40
// bytes after the table stay.
TEST_F(TableRoundTripFile, AnEditedExportChangesOnlyTheEditedFields) {
    const Bytes before = odd_image();
    write_file(ENEMY_FILE_NAME, before);
    const Dialect& csv = DIALECTS[0];
    ASSERT_EQ(run_export(csv), 0);
    std::string text = read_text(csv.file);
    const std::string row2 = "2,1,2,Puddle Newt,6,-3,";
    const size_t at = text.find(row2);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
    text.replace(at, row2.size(), "2,1,2,Newt,6,750,");
    write_text(csv.file, text);

    ASSERT_EQ(run_import(csv.file, true), 0) << err_;
    EXPECT_EQ(out_,
              "record 2 (level 1, monster 2) name: \"Puddle Newt\" -> \"Newt\"\n"
              "record 2 (level 1, monster 2) gold: -3 -> 750\n"
              "would change 2 fields in 1 record; nothing written (--dry-run)\n");
    EXPECT_EQ(read_file(ENEMY_FILE_NAME), before);

    ASSERT_EQ(run_import(csv.file), 0) << err_;
    EXPECT_EQ(out_, "changed 2 fields in 1 record of VENEMY.DAT\n");
    Bytes expected = before;
    const size_t record = ENEMY_RECORD_SIZE;
    expected[record + NAME_AT] = 4;
    std::copy_n("Newt", 5, expected.begin() + static_cast<long>(record + 1));  // with its NUL
    put_number(expected, 1, GOLD_AT, 750);
    EXPECT_EQ(read_file(ENEMY_FILE_NAME), expected);
}

}  // namespace
