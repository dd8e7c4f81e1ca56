// What a path names, and whole files in and out, with names no code page holds and the
// system's reasons when they fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/path_facts.h"
#include "platform/whole_file.h"
#include "testing/temp_dir.h"

namespace {

class PlatformFiles : public ::testing::Test {
protected:
    // A name in UTF-8 that the ANSI code pages of Windows do not all hold.
    std::string at(const char* name) const { return dir_.path() + "/" + name; }
    TempDir dir_{"platform"};
};

TEST_F(PlatformFiles, TellsAFolderAFileAndNothingApart) {
    std::filesystem::create_directory(std::filesystem::path(dir_.path()) / std::filesystem::path(u8"H\u00f6hle"));
    ASSERT_EQ(platform_write_whole_file(at("H\xC3\xB6hle/VENEMY.DAT"), "x"), 0);
    EXPECT_EQ(platform_path_facts(at("H\xC3\xB6hle")).kind, PathKind::folder);
    const PathFacts file = platform_path_facts(at("H\xC3\xB6hle/VENEMY.DAT"));
    EXPECT_EQ(file.kind, PathKind::regular);
    EXPECT_EQ(file.size, 1);
    const PathFacts missing = platform_path_facts(at("nothing"));
    EXPECT_EQ(missing.kind, PathKind::missing);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_NE(platform_path_facts(at("H\xC3\xB6hle")).inode, file.inode);
}

TEST_F(PlatformFiles, WritesAndReadsAWholeFileInBinary) {
    const std::string bytes = std::string("one\r\ntwo\n\0three\x1a", 16);
    ASSERT_EQ(platform_write_whole_file(at("\xE2\x98\xBA.csv"), bytes), 0);
    std::string read;
    EXPECT_EQ(platform_read_whole_file(at("\xE2\x98\xBA.csv"), 100, &read), 0);
    EXPECT_EQ(read, bytes);
    ASSERT_EQ(platform_write_whole_file(at("\xE2\x98\xBA.csv"), "short"), 0);  // cut to the new text
    EXPECT_EQ(platform_read_whole_file(at("\xE2\x98\xBA.csv"), 100, &read), 0);
    EXPECT_EQ(read, "short");
}

TEST_F(PlatformFiles, ReadsNoFurtherThanTheLimit) {
    ASSERT_EQ(platform_write_whole_file(at("big"), std::string(200000, 'b')), 0);
    std::string read;
    EXPECT_EQ(platform_read_whole_file(at("big"), 200000, &read), 0);
    EXPECT_EQ(platform_read_whole_file(at("big"), 199999, &read), EFBIG);
    EXPECT_LT(read.size(), 200000u + 70000u);
}

TEST_F(PlatformFiles, SaysWhyItCannotReadOrWrite) {
    std::string read;
    EXPECT_EQ(platform_read_whole_file(at("missing"), 10, &read), ENOENT);
    EXPECT_EQ(platform_write_whole_file(at("no/such/folder/x.csv"), "x"), ENOENT);
}

}  // namespace
