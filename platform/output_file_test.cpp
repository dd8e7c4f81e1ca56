// Output files on every system: a new file, an old one replaced only when told to, and whole or
// not at all; what is refused leaves everything as it was, and no file of the writer's own is
// ever left beside the output.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/output_file.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class OutputFile : public ::testing::Test {
protected:
    // A UTF-8 name in the folder, as the programs give one.
    std::string at(const char* name) const { return dir_.path() + "/" + name; }
    static fs::path native(const std::string& utf8) { return fs::path(reinterpret_cast<const char8_t*>(utf8.c_str())); }
    static std::string read(const std::string& path) {
        std::ifstream in(native(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(native(path), std::ios::binary) << bytes;
    }
    // The names in the folder: only the outputs, never a writer's file left behind.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            const std::u8string name = entry.path().filename().u8string();
            found.emplace(name.begin(), name.end());
        }
        return found;
    }

    TempDir dir_{"output-file"};
};

TEST_F(OutputFile, ANewFileGetsTheBytesInBinary) {
    const std::string bytes("one\r\ntwo\n\0three\x1a", 16);
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        const std::string path = at("\xE2\x98\xBA.csv");
        fs::remove(native(path));
        const OutputWrite written = platform_write_output(path, bytes, replace);
        EXPECT_TRUE(written.ok()) << written.error;
        EXPECT_FALSE(written.existed);
        EXPECT_EQ(read(path), bytes);
        EXPECT_EQ(names(), std::set<std::string>{"\xE2\x98\xBA.csv"});
    }
}

TEST_F(OutputFile, AnOldFileIsReplacedWholeOnlyWhenToldTo) {
    const std::string path = at("monsters.csv");
    put(path, "the old export, longer than the new one");
    const OutputWrite kept = platform_write_output(path, "new", false);
    EXPECT_EQ(kept.refusal, OutputRefusal::exists);
    EXPECT_TRUE(kept.existed);
    EXPECT_EQ(read(path), "the old export, longer than the new one");

    const OutputWrite replaced = platform_write_output(path, "new", true);
    EXPECT_TRUE(replaced.ok()) << replaced.error;
    EXPECT_TRUE(replaced.existed);
    EXPECT_FALSE(replaced.replaced_link);
    EXPECT_EQ(read(path), "new");
    EXPECT_EQ(names(), std::set<std::string>{"monsters.csv"});
}

// Writing over a second name would leave the first with the old bytes: refused, with the count.
TEST_F(OutputFile, AFileOfTwoNamesIsNotReplaced) {
    const std::string path = at("monsters.csv");
    put(path, "old");
    std::error_code failed;
    fs::create_hard_link(native(path), native(at("copy.csv")), failed);
    if (failed) GTEST_SKIP() << "no hard links here: " << failed.message();
    const OutputWrite written = platform_write_output(path, "new", true);
    EXPECT_EQ(written.refusal, OutputRefusal::hard_links);
    EXPECT_EQ(written.links, 2u);
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(read(at("copy.csv")), "old");
    EXPECT_EQ(names(), (std::set<std::string>{"copy.csv", "monsters.csv"}));
}

TEST_F(OutputFile, AFolderOrAMissingFolderIsSaidAsSuch) {
    fs::create_directory(native(at("folder")));
    EXPECT_EQ(platform_write_output(at("folder"), "x", true).refusal, OutputRefusal::folder);
    const OutputWrite missing = platform_write_output(at("no/such/folder/x.csv"), "x", true);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(missing.existed);
    EXPECT_EQ(names(), std::set<std::string>{"folder"});
}

}  // namespace
