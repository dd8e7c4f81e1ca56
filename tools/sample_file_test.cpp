// Writing the sample file: a new file gets exactly the table, an existing one is only replaced
// when told to (and said so in a sentence), failures are reported with their reason, and a path
// never reaches the terminal as control bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/enemy_file_image_test_util.h"
#include "data/printable.h"
#include "testing/temp_dir.h"
#include "tools/sample_file.h"
#include "tools/sample_table.h"

namespace {

using enemy_file_image::Bytes;
using enemy_file_image::read_file;

class SampleFile : public ::testing::Test {
protected:
    void SetUp() override {
        sample_fill_table(table_.get());
        table_bytes_ = enemy_file_image::table_bytes(*table_);
    }

    // Writes and returns what went to stderr.
    std::string write(const std::filesystem::path& path, bool replace, bool* ok) {
        testing::internal::CaptureStderr();
        *ok = sample_write_file(*table_, path.string().c_str(), replace);
        return testing::internal::GetCapturedStderr();
    }

    TempDir dir_{"sample-file"};
    std::filesystem::path path_ = dir_ / ENEMY_FILE_NAME;
    std::unique_ptr<EnemyTable> table_ = std::make_unique<EnemyTable>();
    Bytes table_bytes_;
};

TEST_F(SampleFile, ANewFileGetsExactlyTheTable) {
    for (bool replace : {false, true}) {
        std::filesystem::remove(path_);
        bool ok = false;
        EXPECT_EQ(write(path_, replace, &ok), "");
        EXPECT_TRUE(ok);
        EXPECT_EQ(read_file(path_), table_bytes_);
    }
}

TEST_F(SampleFile, AnExistingFileIsReplacedOnlyWhenToldTo) {
    const Bytes old(100, 0xAB);
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(old.data()), 100);
    bool ok = true;
    EXPECT_EQ(write(path_, false, &ok),
              "vesk-make-sample: " + printable_text(path_.string()) + " exists; use --force to replace it\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(read_file(path_), old);

    EXPECT_EQ(write(path_, true, &ok), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(read_file(path_), table_bytes_);
}

// The write's own reason is reported, not one left over from an earlier call.
TEST_F(SampleFile, AFailedWriteIsReportedWithItsReason) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    errno = ENOTTY;
    bool ok = true;
    const std::string message = write("/dev/full", true, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(message.find("cannot write /dev/full: " + std::string(std::strerror(ENOSPC))), std::string::npos)
        << message;

    EXPECT_NE(write(dir_ / "missing" / ENEMY_FILE_NAME, false, &ok).find("cannot write"), std::string::npos);
    EXPECT_FALSE(ok);
}

// A path shown in a message: control bytes, DEL and every byte above 7Fh (C1 controls raw or as
// UTF-8) as '?', so that none can act on the terminal.
TEST(PrintableAscii, ReplacesEveryByteThatCouldActOnATerminal) {
    const struct {
        std::string text, shown;
    } cases[] = {
        {"VENEMY.DAT", "VENEMY.DAT"},
        {"dir with blanks/~x!", "dir with blanks/~x!"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"\n\r\t\b\x7f", "\\x0a\\x0d\\x09\\x08\\x7f"},
        {"\x9b"
         "2J",
         "\\x9b2J"},
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(printable_text(c.text), c.shown) << c.shown;
}

}  // namespace
