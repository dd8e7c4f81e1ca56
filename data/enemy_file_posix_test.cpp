// The data file's records and its load: numbers on the byte level, the texts' terminators and
// their copies, committing edits, and loading files of every size and kind, with the errors
// they report.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "data/enemy_file_test_util.h"

namespace enemy_file_test {
namespace {

// The round-trip test below loops over exactly these fields, so a number field added to
// EnemyNumberField gets that check only once it is listed here too.
constexpr EnemyNumberField NUMBER_FIELDS[] = {EnemyNumberField::strength, EnemyNumberField::gold,
                                              EnemyNumberField::experience, EnemyNumberField::hit_points};

// ---- numbers --------------------------------------------------------------------------------

TEST(EnemyNumber, IsStoredLittleEndianAtItsOffset) {
    // A zeroed record makes a stray nonzero byte beside the field stand out. The lowest byte goes
    // first: 0x12345678 stored at offset 130 reads 78 56 34 12 up to offset 133.
    EnemyRecord record{};
    enemy_file_store_number(&record, EnemyNumberField::experience, 0x12345678);
    EXPECT_EQ(record.bytes[130], 0x78);
    EXPECT_EQ(record.bytes[131], 0x56);
    EXPECT_EQ(record.bytes[132], 0x34);
    EXPECT_EQ(record.bytes[133], 0x12);
    EXPECT_EQ(record.bytes[129], 0);  // the neighbours are untouched
    EXPECT_EQ(record.bytes[134], 0);

    record.bytes[61] = 0xFE;  // -2 as written by any little-endian tool
    record.bytes[62] = record.bytes[63] = record.bytes[64] = 0xFF;
    // The four bytes FE FF FF FF, lowest first, make 0xFFFFFFFE, which is -2 only when read as a
    // signed 32-bit number.
    EXPECT_EQ(enemy_number(record, EnemyNumberField::strength), -2);
}

TEST(EnemyNumber, EveryValueRoundTripsInEveryFieldWithoutTouchingOthers) {
    // 255 and 256 lie on either side of the first byte's border, and the negative values and both
    // extremes exercise the sign bit.
    const int32_t values[] = {0, 1, -1, 255, 256, -123456, INT32_MAX, INT32_MIN};
    for (EnemyNumberField field : NUMBER_FIELDS) {
        for (int32_t value : values) {
            EnemyRecord record{};
            // The filler is neither 0x00 nor 0xFF, the bytes that small positive and negative
            // numbers are padded with, so a store wider than four bytes shows up in the loop
            // below.
            record.bytes.fill(0xA5);
            enemy_file_store_number(&record, field, value);
            EXPECT_EQ(enemy_number(record, field), value);
            // The offset is asked of the code under test, so this loop proves only that a store
            // stays within its own four bytes. The absolute places are pinned by the test above,
            // 130 for experience and 61 for strength.
            const int at = enemy_number_offset(field);
            for (int i = 0; i < ENEMY_RECORD_SIZE; ++i) {
                if (i >= at && i < at + 4) continue;
                ASSERT_EQ(record.bytes[static_cast<size_t>(i)], 0xA5) << i;
            }
        }
    }
}

// ---- terminators ----------------------------------------------------------------------------

struct TerminatorCase {
    // The text whose length byte the case sets; the other two texts of the record get length 0.
    EnemyTextField field;
    int length;
    bool terminated;  // a NUL at the length's position, and nothing else changed
};

// A length above the text's limit must get no NUL at all. A name of length 60 shows why: its NUL
// would land on byte 0 + 1 + 60 = 61, the first byte of the strength number.
TEST(EnemyTerminateTexts, PutsANulAfterEveryTextWithinItsLimitAndTouchesNothingElse) {
    // clang-format off
    const TerminatorCase cases[] = {
        {EnemyTextField::name, 0, true},           {EnemyTextField::name, 11, true},
        {EnemyTextField::name, 51, true},          {EnemyTextField::name, 52, false},
        {EnemyTextField::name, 60, false},         {EnemyTextField::name, 255, false},
        {EnemyTextField::weapon, 0, true},         {EnemyTextField::weapon, 51, true},
        {EnemyTextField::weapon, 52, false},       {EnemyTextField::death_saying, 0, true},
        {EnemyTextField::death_saying, 85, true},  {EnemyTextField::death_saying, 86, false},
        {EnemyTextField::death_saying, 255, false},
    };
    // clang-format on
    for (const TerminatorCase& c : cases) {
        // The case uses the table's last record because a wrong NUL there can leave the table
        // altogether: a death saying of length 255 would put it at 138 + 1 + 255 = 394 bytes from
        // the record's start.
        auto table = std::make_unique<EnemyTable>();
        for (EnemyRecord& r : *table) r.bytes.fill('x');
        const EnemyTextLayout layout = enemy_text_layout(c.field);
        // Only this text's length is set in the last record; the other texts get length 0.
        EnemyRecord& last = table->back();
        // All three length bytes are cleared first, since the fill left 'x' (120) in them, and
        // only then is the case's own length set. The other order would wipe it.
        last.bytes[0] = last.bytes[69] = last.bytes[138] = 0;
        last.bytes[static_cast<size_t>(layout.offset)] = static_cast<uint8_t>(c.length);
        // The expected record is copied before the call and then given its NULs by hand: one right
        // after the length byte of each empty text, and one at offset + 1 + length for the case's
        // text. A weapon of length 51 gets it at 69 + 1 + 51 = 121.
        EnemyRecord expected = last;
        for (int at : {0, 69, 138})
            if (at != layout.offset) expected.bytes[static_cast<size_t>(at + 1)] = 0;
        if (c.terminated) expected.bytes[static_cast<size_t>(layout.offset + 1 + c.length)] = 0;

        enemy_file_terminate_texts(table.get());
        EXPECT_EQ(last.bytes, expected.bytes) << "field " << static_cast<int>(c.field) << " length " << c.length;
        // The stored length is reported as it stands, even above the limit: 255 stays 255. Cutting
        // it down is left to the copy.
        EXPECT_EQ(enemy_text_length(last, c.field), c.length);
    }
}

// ---- text copies ----------------------------------------------------------------------------

struct CopyCase {
    // The number of characters shown is the smaller of the stored length and the text's limit, so
    // a stored 60 in a name shows 51.
    EnemyTextField field;
    int length;
    int shown;
};

// The record stands alone on the heap and the copy goes into a buffer of exactly limit + 1
// bytes, so that reading past the record or writing past the buffer trips the sanitizer.
TEST(EnemyTextCopy, GivesTheFirstCharactersUpToTheLimitAndNeverReadsPastTheArea) {
    // clang-format off
    const CopyCase cases[] = {
        {EnemyTextField::name, 0, 0},           {EnemyTextField::name, 11, 11},
        {EnemyTextField::name, 51, 51},         {EnemyTextField::name, 60, 51},
        {EnemyTextField::name, 255, 51},        {EnemyTextField::weapon, 255, 51},
        {EnemyTextField::death_saying, 72, 72}, {EnemyTextField::death_saying, 100, 85},
        {EnemyTextField::death_saying, 255, 85},
    };
    // clang-format on
    for (const CopyCase& c : cases) {
        auto record = std::make_unique<EnemyRecord>();
        // Neighbouring bytes always differ in this pattern, so a copy that starts one byte off
        // cannot match. It also holds no NUL, so the string read back below ends only where the
        // copy put its terminator.
        for (int i = 0; i < ENEMY_RECORD_SIZE; ++i)
            record->bytes[static_cast<size_t>(i)] = static_cast<uint8_t>('A' + i % 26);
        const EnemyTextLayout layout = enemy_text_layout(c.field);
        record->bytes[static_cast<size_t>(layout.offset)] = static_cast<uint8_t>(c.length);
        auto out = std::make_unique<char[]>(static_cast<size_t>(layout.limit + 1));

        enemy_text_copy(*record, c.field, out.get());
        // The expected text is cut from the record itself, starting after the length byte. A death
        // saying of length 100 must give the 85 bytes from 139 to 223.
        const std::string expected(reinterpret_cast<const char*>(record->bytes.data()) + layout.offset + 1,
                                   static_cast<size_t>(c.shown));
        EXPECT_EQ(std::string(out.get()), expected) << "length " << c.length;
    }
}

TEST(EnemyTextCopy, KeepsEveryByteValueOfTheText) {
    EnemyRecord record{};
    // Control bytes, bytes above 0x7F, printf directives and a terminal escape must all come
    // through the copy unaltered. The text holds no NUL, so comparing it as a C string covers its
    // whole length.
    const std::string text = "\x01\xFE%s%n@4F@\x1B[2J\xFF";
    record.bytes[69] = static_cast<uint8_t>(text.size());
    // The bytes are placed by hand, the length at 69 and the text from 70, so that the result
    // depends on the copy alone and not on enemy_file_store_text.
    std::memcpy(record.bytes.data() + 70, text.data(), text.size());
    char out[WEAPON_TEXT_LIMIT + 1];
    enemy_text_copy(record, EnemyTextField::weapon, out);
    EXPECT_EQ(std::string(out), text);
}

// ---- committing texts -----------------------------------------------------------------------

TEST(EnemyStoreText, AShorterTextLeavesItsNulThenTheRemainsOfTheOldOne) {
    // "Elk" and its NUL cover only the first four characters, "Mars". The bytes from 'h' on, with
    // the old NUL at byte 12, must survive, so a store must not clear the rest of the area.
    EnemyRecord record{};
    enemy_file_store_text(&record, EnemyTextField::name, "Marsh Gobbo");  // 11 characters
    enemy_file_store_text(&record, EnemyTextField::name, "Elk");
    EXPECT_EQ(record.bytes[0], 3);
    const uint8_t expected[] = {'E', 'l', 'k', 0, 'h', ' ', 'G', 'o', 'b', 'b', 'o', 0};
    EXPECT_EQ(std::memcmp(record.bytes.data() + 1, expected, sizeof expected), 0);
    char out[NAME_TEXT_LIMIT + 1];
    enemy_text_copy(record, EnemyTextField::name, out);
    EXPECT_STREQ(out, "Elk");
}

// The count stored is the smaller of the count given and the text's limit, so 59 characters given
// for a name store 51.
struct StoreCase {
    EnemyTextField field;
    size_t given;
    size_t stored;
};

TEST(EnemyStoreText, StoresUpToTheLimitInsideItsOwnAreaOnly) {
    const StoreCase cases[] = {
        {EnemyTextField::name, 0, 0},           {EnemyTextField::name, 51, 51},
        {EnemyTextField::name, 59, 51},         {EnemyTextField::weapon, 51, 51},
        {EnemyTextField::weapon, 80, 51},       {EnemyTextField::death_saying, 72, 72},
        {EnemyTextField::death_saying, 85, 85}, {EnemyTextField::death_saying, 99, 85},
    };
    for (const StoreCase& c : cases) {
        EnemyRecord record{};
        record.bytes.fill(0xEE);
        const std::string text(c.given, 'q');
        enemy_file_store_text(&record, c.field, text.c_str());
        const EnemyTextLayout layout = enemy_text_layout(c.field);
        const auto at = static_cast<size_t>(layout.offset);
        // The length byte must hold the count after cutting, not the count given, or the record
        // would claim characters that were never stored.
        EXPECT_EQ(record.bytes[at], c.stored) << "given " << c.given;
        for (size_t i = 0; i < c.stored; ++i) ASSERT_EQ(record.bytes[at + 1 + i], 'q');
        EXPECT_EQ(record.bytes[at + 1 + c.stored], 0);
        // A store may touch its length byte, the stored characters and one NUL. For 99 characters
        // given to the death saying that is bytes 138 to 224, as 138 + 1 + 85 = 224; the others
        // must keep the filler.
        for (size_t i = 0; i < record.bytes.size(); ++i) {
            if (i >= at && i <= at + 1 + c.stored) continue;
            ASSERT_EQ(record.bytes[i], 0xEE) << "byte " << i;
        }
    }
}

// ---- loading --------------------------------------------------------------------------------

TEST_F(EnemyFileTest, LoadsAFileOfExactlyTheTable) {
    const Bytes image = monster_image();
    write_file(image);
    auto table = std::make_unique<EnemyTable>();
    EnemyFile file;
    ASSERT_EQ(enemy_file_open(&file), EnemyFileError{});
    ASSERT_TRUE(file.handle.is_open());
    EXPECT_TRUE(file.writable);
    EXPECT_EQ(file.in_use_by, 0);
    EXPECT_EQ(file.recovery.outcome, EnemyRecoveryOutcome::nothing);
    ASSERT_EQ(enemy_file_read_table(&file, table.get()), EnemyFileError{});
    // This comparison has to come before enemy_file_terminate_texts, which writes NULs into the
    // records. The read itself must deliver the file's bytes unaltered.
    EXPECT_EQ(table_bytes(*table), image);

    enemy_file_terminate_texts(table.get());
    char name[NAME_TEXT_LIMIT + 1];
    enemy_text_copy((*table)[130], EnemyTextField::name, name);
    EXPECT_STREQ(name, "Rust Moth 130");
    EXPECT_EQ(enemy_number((*table)[7], EnemyNumberField::gold), -21);
}

TEST_F(EnemyFileTest, LoadsTheFirstTableOfALongerFile) {
    Bytes image = monster_image(ENEMY_FILE_BYTES + 500);
    // The tail gets a running byte pattern, so that its bytes differ from one another. Record 130,
    // checked below, is read by a high index to show that the table was taken from the file's
    // start.
    for (size_t i = ENEMY_FILE_BYTES; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
    write_file(image);
    auto table = std::make_unique<EnemyTable>();
    ASSERT_FALSE(load(table.get()).failed());
    char saying[SAYING_TEXT_LIMIT + 1];
    enemy_text_copy((*table)[130], EnemyTextField::death_saying, saying);
    EXPECT_STREQ(saying, "Squelch number 130!");
}

// The size is how many bytes of the image are written; each case is smaller than the whole table.
struct ShortFileCase {
    const char* what;
    size_t size;
};

TEST_F(EnemyFileTest, AFileWithoutAllRecordsIsError15WithoutASystemError) {
    const ShortFileCase cases[] = {
        {"one byte short", ENEMY_FILE_BYTES - 1}, {"one record", ENEMY_RECORD_SIZE}, {"empty", 0}};
    for (const ShortFileCase& c : cases) {
        write_file(monster_image(c.size));
        auto table = std::make_unique<EnemyTable>();
        EnemyFile file;
        // The open accepts a short file, and only the read that follows finds that records are
        // missing.
        ASSERT_EQ(enemy_file_open(&file), EnemyFileError{}) << c.what;
        EXPECT_EQ(enemy_file_read_table(&file, table.get()), SHORT_FILE) << c.what;
    }
}

TEST_F(EnemyFileTest, AMissingFileIsError10WithTheOpensReasonAndIsNeverCreated) {
    EnemyFile file;
    EXPECT_EQ(enemy_file_open(&file), open_error(ENOENT));
    EXPECT_FALSE(file.handle.is_open());
    // The failed open must not leave a new, empty file under the name.
    EXPECT_FALSE(std::filesystem::exists(ENEMY_FILE_NAME));
}

TEST_F(EnemyFileTest, SomethingOtherThanARegularFileIsError10) {
    EnemyFile file;
    // A plain read-only open of a directory succeeds on POSIX systems, so the refusal has to come
    // from checking the file's type and not from a failed open. The directory is removed
    // afterwards to free the name for the next kind.
    ASSERT_EQ(mkdir(ENEMY_FILE_NAME, 0755), 0);
    EXPECT_EQ(enemy_file_open(&file), NOT_A_REGULAR_FILE);
    EXPECT_FALSE(file.handle.is_open());
    ASSERT_EQ(rmdir(ENEMY_FILE_NAME), 0);

    // A FIFO would block an open until a writer came: it is opened without waiting, then
    // refused, so that one swapped in at any moment cannot hang the start.
    ASSERT_EQ(mkfifo(ENEMY_FILE_NAME, 0644), 0);
    EXPECT_EQ(enemy_file_open(&file), NOT_A_REGULAR_FILE);
    EXPECT_FALSE(file.handle.is_open());
    ASSERT_EQ(unlink(ENEMY_FILE_NAME), 0);

    // The open follows the link, so the type that counts is that of the device behind it. Its
    // endless zero bytes would otherwise fill a whole table without any read error.
    ASSERT_EQ(symlink("/dev/zero", ENEMY_FILE_NAME), 0);
    EXPECT_EQ(enemy_file_open(&file), NOT_A_REGULAR_FILE);
    EXPECT_FALSE(file.handle.is_open());
}

TEST_F(EnemyFileTest, AnUnreadableFileIsError10WithAccessDenied) {
    write_file(monster_image());
    ASSERT_EQ(chmod(ENEMY_FILE_NAME, 0200), 0);
    const int code = run_in_child(
        [] {
            // The probe tries the same access directly: root, for one, can read the file despite
            // mode 0200, and then the case proves nothing and is skipped.
            const int probe = open(ENEMY_FILE_NAME, O_RDONLY);
            if (probe >= 0) return CHILD_SKIP;  // permission bits do not bind this user
            EnemyFile file;
            if (enemy_file_open(&file) != open_error(EACCES)) return 1;
            return file.handle.is_open() ? 2 : 0;
        },
        true);
    if (code == CHILD_SKIP) GTEST_SKIP() << "cannot run as a user that permission bits bind";
    EXPECT_EQ(code, 0) << "1: not error 10 for EACCES, 2: a file handed out";
}

TEST_F(EnemyFileTest, ARunWithoutASaveNeverWritesTheFile) {
    // The 40 bytes beyond the table make a file cut back to the table's size fail the final
    // comparison as well.
    const Bytes image = monster_image(ENEMY_FILE_BYTES + 40);
    write_file(image);
    // The second entry is the modification time. Setting it far back exposes even a write of
    // identical bytes, which comparing the contents would miss.
    const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, ENEMY_FILE_NAME, long_ago, 0), 0);

    auto table = std::make_unique<EnemyTable>();
    ASSERT_FALSE(load(table.get()).failed());
    // Both edits change the table in memory only; without a call to enemy_file_save none of it may
    // reach the file.
    enemy_file_store_text(&(*table)[3], EnemyTextField::name, "Changed In Memory");
    enemy_file_store_number(&(*table)[3], EnemyNumberField::gold, 77);

    struct stat st {};
    ASSERT_EQ(stat(ENEMY_FILE_NAME, &st), 0);
    // Only the modification time is compared, because the load reads the file and may move its
    // access time.
    EXPECT_EQ(st.st_mtim.tv_sec, long_ago[1].tv_sec);
    EXPECT_EQ(read_file(), image);
}

}  // namespace
}  // namespace enemy_file_test
