// diff and check on small fixtures: each kind of difference and each finding.
#include <gtest/gtest.h>

#include "tools/table/table_check.h"
#include "tools/table/table_diff.h"
#include "tools/table/table_test_util.h"

namespace {

using namespace table_test;

// A plain table: every text "T" terminated, every number 1.
Bytes plain_image() {
    // The zero fill leaves a NUL and nothing else after each "T", so a test's own edit is the only
    // oddity or difference in the image.
    Bytes file(ENEMY_FILE_BYTES, 0);
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        for (int at : {NAME_AT, WEAPON_AT, SAYING_AT}) put_text(file, r, at, "T");
        for (int at : {STRENGTH_AT, GOLD_AT, EXPERIENCE_AT, HIT_POINTS_AT}) put_number(file, r, at, 1);
    }
    return file;
}

// Builds in memory what loading with the tail would give. The image must hold at least
// ENEMY_FILE_BYTES, as the copy takes that many without looking at the size; whatever follows
// becomes the tail, empty for an exact table.
TableFile file_of(const Bytes& bytes) {
    TableFile file;
    std::copy_n(bytes.begin(), ENEMY_FILE_BYTES, reinterpret_cast<uint8_t*>(file.table.data()));
    file.size = bytes.size();
    file.tail.assign(bytes.begin() + ENEMY_FILE_BYTES, bytes.end());
    return file;
}

TEST(TableDiff, SaysNothingForTheSameBytes) {
    EXPECT_TRUE(table_diff(file_of(odd_image()), file_of(odd_image())).empty());
}

TEST(TableDiff, NamesEachChangedFieldWithItsOldAndNewValue) {
    const Bytes a = plain_image();
    Bytes b = a;
    // The helpers take indexes from 0 and the messages count from 1. With 11 records to a level,
    // index 11 is record 12, the first of level 2, and index 130 is record 131, the tenth of level
    // 12.
    put_number(b, 0, GOLD_AT, -750);
    put_text(b, 11, NAME_AT, "Say \"hi\" \x01");
    put_text(b, 130, SAYING_AT, "");
    b[5 * ENEMY_RECORD_SIZE + WEAPON_AT + 3] = 'x';  // after the weapon's NUL
    b.insert(b.end(), 3, 0);
    // The lines follow the records, not the order of the edits above, so record 6 comes before
    // record 12. The byte 01h is shown as its glyph, and the quotes in the name are escaped.
    EXPECT_EQ(table_diff(file_of(a), file_of(b)),
              (std::vector<std::string>{
                  "record 1 (level 1, monster 1) gold: 1 -> -750",
                  "record 6 (level 1, monster 6) weapon: the same text \"T\", other bytes in the field beyond it",
                  "record 12 (level 2, monster 1) name: \"T\" -> \"Say \\\"hi\\\" ☺\"",
                  "record 131 (level 12, monster 10) death_saying: \"T\" -> \"\"",
                  "after the table: 0 bytes -> 3 bytes",
              }));
}

// With equal sizes only the content can tell the tails apart.
TEST(TableDiff, SeesTailsOfOneSizeThatDiffer) {
    Bytes a = plain_image(), b = plain_image();
    a.push_back(1);
    b.push_back(2);
    EXPECT_EQ(table_diff(file_of(a), file_of(b)),
              std::vector<std::string>{"after the table: 1 byte each, not the same"});
}

TEST(TableCheck, DescribesTheSize) {
    // A table is 31309 bytes, so 31320 leaves 11 over and 31308 lacks 1.
    EXPECT_EQ(table_check_size(31309), "size: 31309 bytes, one table exactly");
    EXPECT_EQ(table_check_size(31320), "size: 31320 bytes, 11 bytes after the table");
    EXPECT_EQ(table_check_size(31308), "size: 31308 bytes, 1 bytes short of a table");
}

TEST(TableCheck, FindsNothingInAPlainTableOrTheSample) {
    EXPECT_TRUE(table_check_records(*table_of(plain_image())).empty());
    EXPECT_TRUE(table_check_records(*table_of(sample_image())).empty());
}

TEST(TableCheck, FindsEachKindOfOddity) {
    // Each of the first seven records gets its own edit, so a finding's record number tells which
    // edit caused it.
    Bytes file = plain_image();
    put_text(file, 0, NAME_AT, std::string(52, 'n'));    // over 51, NUL after it still
    put_text(file, 1, WEAPON_AT, std::string(60, 'w'));  // fills the area: no room
    file[2 * ENEMY_RECORD_SIZE + SAYING_AT] = 200;       // past the 100-byte area
    // The length byte is at offset 0 and the "T" at 1, so offset 2 is where the NUL was.
    file[3 * ENEMY_RECORD_SIZE + NAME_AT + 2] = 'x';     // no NUL after "T"
    // The explicit length of 5 keeps the NUL in the middle, which would otherwise end the string.
    // Positions count from 1: 01h is at 2, 00h at 3 and 7Fh at 5.
    put_text(file, 4, NAME_AT, std::string("a\x01\0b\x7F", 5));
    // The lower-case @1f@ and the `A are not reported as colour codes. Of the two signs in @@0F@
    // the first, at 20, is passed over and the code is found at 21.
    put_text(file, 5, SAYING_AT, "@0F@Hi `$x @1f@ `A @@0F@");
    put_number(file, 6, HIT_POINTS_AT, -1);
    const std::string r1 = "record 1 (level 1, monster 1) ", r2 = "record 2 (level 1, monster 2) ",
                      r3 = "record 3 (level 1, monster 3) ", r4 = "record 4 (level 1, monster 4) ",
                      r5 = "record 5 (level 1, monster 5) ", r6 = "record 6 (level 1, monster 6) ",
                      r7 = "record 7 (level 1, monster 7) ";
    std::vector<std::string> expected = {
        r1 + "name: length byte 52 is over the limit of 51",
        r2 + "weapon: length byte 60 is over the limit of 51",
        r2 + "weapon: no room for a NUL after the text",
        r3 + "death_saying: length byte 200 is over the limit of 85, past the 100-byte area",
        r3 + "death_saying: no room for a NUL after the text",
        r4 + "name: no NUL after the text",
        r5 + "name: control bytes 01h at 2, 00h at 3, 7Fh at 5",
        r6 + "death_saying: colour codes @0F@ at 1, `$ at 8, @0F@ at 21",
        r7 + "hit_points: negative number -1",
    };
    // Record 3's saying runs past the record: its 100 characters hold the T and the NULs after.
    expected.insert(
        expected.begin() + 5, r3 + "death_saying: control bytes " + [] {
            // Position 1 is the "T", so the zeros run from 2 to 100. The list ends at the area's
            // 100 bytes although the length byte says 200.
            std::string s;
            for (int i = 2; i <= 100; ++i) s += (i > 2 ? ", " : "") + std::string("00h at ") + std::to_string(i);
            return s;
        }());
    EXPECT_EQ(table_check_records(*table_of(file)), expected);
}

}  // namespace
