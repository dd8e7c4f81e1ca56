// vesk-table.exe, the Windows build, under Wine, against the Linux build of the same tool: the
// same export, byte for byte (no CR LF from text mode), the same check, and an import that
// leaves the table file as the Linux tool leaves it; outputs written whole, never over the
// table; the table in a folder whose name no code page holds, passed on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/piped_run.h"
#include "testing/temp_dir.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/sample_monsters.h"

namespace {

const std::string WINDOWS_BUILD = VESK_WINDOWS_BIN_DIR;
constexpr int WINE_WAIT_MS = 60'000;
const std::string FOLDER = "Höhle Ωμέγα 洞窟";

PipedResult run_windows_table(const std::vector<std::string>& arguments, const std::string& directory) {
    std::vector<std::string> command = {"--prefix", WINDOWS_BUILD + "/wine-prefix",
                                        WINDOWS_BUILD + "/tools/table/vesk-table.exe"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run_piped(VESK_WINE_RUN, command, directory, WINE_WAIT_MS);
}

PipedResult run_linux_table(const std::vector<std::string>& arguments, const std::string& directory) {
    return run_piped(VESK_TABLE, arguments, directory);
}

class WindowsTableUnderWine : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(std::filesystem::path(dir_.path()) / FOLDER);
        write_file(table(), sample_file_bytes() + "tail bytes");
    }
    std::string table() const { return dir_.path() + "/" + FOLDER + "/VENEMY.DAT"; }
    const std::string relative_table = FOLDER + "/VENEMY.DAT";

    TempDir dir_{"windows-table"};
};

TEST_F(WindowsTableUnderWine, ExportsAndChecksAsTheLinuxBuildDoes) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"export", relative_table, "--format", "csv"},
          std::vector<std::string>{"export", relative_table, "--format", "json"},
          std::vector<std::string>{"check", relative_table}}) {
        SCOPED_TRACE(command[0] + " " + command.back());
        const PipedResult windows = run_windows_table(command, dir_.path());
        const PipedResult linux = run_linux_table(command, dir_.path());
        EXPECT_TRUE(windows.status.exited) << describe(windows.status);
        EXPECT_EQ(windows.status.code, linux.status.code) << windows.err;
        EXPECT_FALSE(windows.out.empty());
        EXPECT_EQ(windows.out, linux.out);
    }
}

TEST_F(WindowsTableUnderWine, ImportWritesTheTableAsTheLinuxBuildDoes) {
    const PipedResult exported = run_linux_table({"export", relative_table, "--format", "csv"}, dir_.path());
    ASSERT_EQ(exported.status.code, 0) << exported.err;
    std::string csv = exported.out;
    const std::string old_row = "1,1,1,";
    const size_t at = csv.find("\n" + old_row);
    ASSERT_NE(at, std::string::npos) << csv.substr(0, 200);
    const size_t end = csv.find('\n', at + 1);
    csv.replace(at + 1, end - at - 1, "1,1,1,Marsh Wraith,77,4,Wet Sock,16,10,Gurgle!");
    write_file(dir_.path() + "/edited.csv", csv);

    const std::string original = read_file(table());
    write_file(dir_.path() + "/linux.dat", original);
    const PipedResult windows = run_windows_table({"import", "edited.csv", relative_table}, dir_.path());
    const PipedResult linux = run_linux_table({"import", "edited.csv", "linux.dat"}, dir_.path());
    EXPECT_TRUE(windows.status.exited) << describe(windows.status);
    EXPECT_EQ(windows.status.code, linux.status.code) << windows.err;
    ASSERT_EQ(linux.status.code, 0) << linux.err;
    EXPECT_NE(read_file(table()), original);
    EXPECT_EQ(read_file(table()), read_file(dir_.path() + "/linux.dat"));
}

}  // namespace

namespace {

// The family's conventions hold for the Windows programs too: --help and --version on standard
// output, refusals under the program's name, a path that begins with / taken as a path, and a
// name no code page holds shown as it is.
TEST_F(WindowsTableUnderWine, KeepsTheFamilysConventions) {
    const auto run_exe = [&](const std::string& exe, const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"--prefix", WINDOWS_BUILD + "/wine-prefix", WINDOWS_BUILD + "/" + exe};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return run_piped(VESK_WINE_RUN, command, dir_.path(), WINE_WAIT_MS);
    };
    const std::string version = run_piped(VESK_TABLE, {"--version"}).out.substr(std::string("vesk-table ").size());
    for (const std::string name : {"tools/table/vesk-table", "tools/vesk-make-sample", "app/vesk-edit"}) {
        SCOPED_TRACE(name);
        PipedResult said = run_exe(name + ".exe", {"--version"});
        EXPECT_EQ(said.status.code, 0) << said.err;
        std::erase(said.out, '\r');  // a Windows program's text-mode line end
        EXPECT_EQ(said.out, name.substr(name.rfind('/') + 1) + " " + version);
        EXPECT_EQ(run_exe(name + ".exe", {"--help"}).status.code, 0);
    }
    const PipedResult slash = run_exe("tools/table/vesk-table.exe", {"import", "/nonexistent/x.csv", relative_table});
    EXPECT_EQ(slash.status.code, 2);
    EXPECT_TRUE(slash.err.starts_with("vesk-table: cannot read /nonexistent/x.csv: ")) << slash.err;
    const PipedResult missing = run_exe("tools/table/vesk-table.exe", {"list", FOLDER + "/none.dat"});
    EXPECT_NE(missing.err.find("(" + FOLDER + "/none.dat)"), std::string::npos) << missing.err;
}

}  // namespace

namespace {

// Outputs under Wine as on Linux: an old export replaced whole (by ReplaceFileW, with no file of
// the writer's left beside it), an existing table kept by vesk-make-sample without --force and
// said so in a sentence, replaced with it, and an export over the table that standard input is
// refused.
TEST_F(WindowsTableUnderWine, WritesOutputsWholeAndNeverOverTheTable) {
    const std::string prefix = WINDOWS_BUILD + "/wine-prefix";
    const std::string sample = WINDOWS_BUILD + "/tools/vesk-make-sample.exe";
    const std::string folder = dir_.path() + "/" + FOLDER;
    write_file(folder + "/m.csv", "the old export");
    const PipedResult exported = run_windows_table({"export", relative_table, "-o", FOLDER + "/m.csv"}, dir_.path());
    EXPECT_EQ(exported.status.code, 0) << exported.err;
    EXPECT_EQ(read_file(folder + "/m.csv"), run_linux_table({"export", relative_table}, dir_.path()).out);

    const std::string table_before = read_file(table());
    PipedResult kept =
        run_piped(VESK_WINE_RUN, {"--prefix", prefix, sample, relative_table}, dir_.path(), WINE_WAIT_MS);
    std::erase(kept.err, '\r');
    EXPECT_EQ(kept.status.code, 1);
    EXPECT_EQ(kept.err, "vesk-make-sample: " + relative_table + " exists; use --force to replace it\n");
    EXPECT_EQ(read_file(table()), table_before);
    const PipedResult forced =
        run_piped(VESK_WINE_RUN, {"--prefix", prefix, sample, "--force", relative_table}, dir_.path(), WINE_WAIT_MS);
    EXPECT_EQ(forced.status.code, 0) << forced.err;
    ASSERT_EQ(run_piped(VESK_MAKE_SAMPLE, {dir_.path() + "/linux.dat"}).status.code, 0);
    const std::string made = read_file(dir_.path() + "/linux.dat");
    EXPECT_TRUE(read_file(table()) == made) << "not the table vesk-make-sample makes on Linux";

    const PipedResult over = run_piped("/bin/sh",
                                       {"-c", "exec \"$0\" --prefix \"$1\" \"$2\" export - -o VENEMY.DAT < VENEMY.DAT",
                                        VESK_WINE_RUN, prefix, WINDOWS_BUILD + "/tools/table/vesk-table.exe"},
                                       folder, WINE_WAIT_MS);
    EXPECT_EQ(over.status.code, 2) << over.err;
    EXPECT_TRUE(over.err.starts_with("vesk-table: will not write the export over the table itself")) << over.err;
    EXPECT_TRUE(read_file(table()) == made) << "the table was written over";

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"VENEMY.DAT", "m.csv"}));
}

}  // namespace
