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

struct Format {
    const char* name;
    TableFormat format;
    const char* file;
};
constexpr Format FORMATS[] = {{"csv", TableFormat::csv, "export.csv"}, {"json", TableFormat::json, "export.json"}};

ImportRows read_rows(TableFormat format, const std::string& text) {
    return format == TableFormat::json ? table_read_json(text) : table_read_csv(text);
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
        for (const Format& f : FORMATS) {
            const ImportChanges changes = table_import_rows(*table, read_rows(f.format, table_export(*table, f.format)));
            EXPECT_TRUE(changes.problems.empty()) << name << " " << f.name << ": " << changes.problems[0].where
                                                  << ": " << changes.problems[0].what;
            EXPECT_EQ(changes.fields_changed, 0) << name << " " << f.name;
            EXPECT_EQ(table_bytes(changes.table), table_bytes(*table)) << name << " " << f.name;
        }
    }
}

class TableRoundTripFile : public TableFolderTest {
protected:
    int run_import(const char* file, bool dry_run = false) {
        std::ostringstream out, err;
        const int status = table_command_import(file, ENEMY_FILE_NAME, std::nullopt, dry_run, out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }
    int run_export(const Format& f) {
        std::ostringstream out, err;
        return table_command_export(ENEMY_FILE_NAME, f.format, f.file, out, err);
    }
    std::string out_, err_;
};

TEST_F(TableRoundTripFile, ExportThenImportLeavesTheFileByteForByte) {
    for (const auto& [name, bytes] : fixtures()) {
        for (const Format& f : FORMATS) {
            write_file(ENEMY_FILE_NAME, bytes);
            ASSERT_EQ(run_export(f), 0) << name;
            EXPECT_EQ(run_import(f.file), 0) << name << " " << f.name << ": " << err_;
            EXPECT_EQ(out_, "no field changed; nothing written\n");
            EXPECT_EQ(read_file(ENEMY_FILE_NAME), bytes) << name << " " << f.name;
        }
    }
}

// The odd table with one gold and one name changed in the export's text: only those fields'
// bytes change in the file; the name's later bytes, the other texts' left-overs and the 40
// bytes after the table stay.
TEST_F(TableRoundTripFile, AnEditedExportChangesOnlyTheEditedFields) {
    const Bytes before = odd_image();
    write_file(ENEMY_FILE_NAME, before);
    const Format& csv = FORMATS[0];
    ASSERT_EQ(run_export(csv), 0);
    std::string text = read_text(csv.file);
    const std::string row2 = "2,1,2,Puddle Newt,6,-3,";
    const size_t at = text.find(row2);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
    text.replace(at, row2.size(), "2,1,2,Newt,6,750,");
    write_text(csv.file, text);

    ASSERT_EQ(run_import(csv.file, true), 0) << err_;
    EXPECT_EQ(out_, "record 2 (level 1, monster 2) name: \"Puddle Newt\" -> \"Newt\"\n"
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
