// The three programs as one family, as their users meet them: --help on standard output with
// status 0, --version from the build's one version, every message on standard error under the
// program's name, failures with their reason, names in UTF-8 as they are and pasteable
// suggestions, a full disk and a reader that stops early on standard output.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "testing/piped_run.h"
#include "testing/temp_dir.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/sample_monsters.h"
#include "vesk_version.h"

namespace {

// The name a program gives itself in its output, and the path of the built binary that is run.
struct Program {
    const char* name;
    const char* path;
};
// The refusal test picks its programs from here by index, so a change of order would give its
// arguments to the wrong program.
const Program PROGRAMS[] = {
    {"vesk-edit", VESK_EDIT}, {"vesk-table", VESK_TABLE}, {"vesk-make-sample", VESK_MAKE_SAMPLE}};

TEST(Family, EveryProgramAnswersHelpAndVersionOnStandardOutput) {
    for (const Program& p : PROGRAMS) {
        SCOPED_TRACE(p.name);
        const PipedResult help = run_piped(p.path, {"--help"});
        EXPECT_TRUE(help.status.exited && help.status.code == 0) << describe(help.status);
        EXPECT_NE(help.out.find(p.name), std::string::npos) << help.out;
        // The first letter is left out so that "Exit status" and "exit status" both match.
        EXPECT_NE(help.out.find("xit status"), std::string::npos) << "the statuses are said";
        EXPECT_EQ(help.err, "");
        std::size_t start = 0;
        // Each newline ends a line, and end - start is its length without the newline: in
        // "ab\ncd\n" the lines run from 0 to 2 and from 3 to 5. The length is in bytes, so a
        // character outside ASCII counts more than once.
        for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, 80u) << "within 80 columns: " << help.out.substr(start, end - start);
        const PipedResult version = run_piped(p.path, {"--version"});
        EXPECT_TRUE(version.status.exited && version.status.code == 0) << describe(version.status);
        // VESK_VERSION is joined to the strings beside it by the compiler, so it has to be a macro
        // for a string literal.
        EXPECT_EQ(version.out, std::string(p.name) + " " VESK_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
}

// Wrong arguments and, for two of the programs, none at all must give status 2, nothing on
// standard output and a single newline on standard error.
TEST(Family, EveryRefusalIsOneLineUnderTheProgramsName) {
    const struct {
        const Program& program;
        std::vector<std::string> arguments;
    } cases[] = {
        {PROGRAMS[0], {"--bogus"}},    {PROGRAMS[1], {"list", "--level", "13"}},
        {PROGRAMS[1], {"frobnicate"}}, {PROGRAMS[1], {}},
        {PROGRAMS[2], {"--bogus"}},    {PROGRAMS[2], {}},
    };
    for (const auto& c : cases) {
        // The cases without arguments have no first element to show, hence the test for empty
        // before the index.
        SCOPED_TRACE(std::string(c.program.name) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
        const PipedResult r = run_piped(c.program.path, c.arguments);
        EXPECT_TRUE(r.status.exited && r.status.code == 2) << describe(r.status);
        EXPECT_TRUE(r.err.starts_with(std::string(c.program.name) + ": ")) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// GoogleTest makes a new fixture for each test, so each has its own folder and must create the
// table it needs.
class FamilyInAFolder : public ::testing::Test {
protected:
    // Scripts run in the folder and find vesk-table as "$1" and vesk-make-sample as "$2"; the "sh"
    // before them fills $0.
    PipedResult sh(const std::string& script) {
        return run_piped("/bin/sh", {"-c", script, "sh", VESK_TABLE, VESK_MAKE_SAMPLE}, dir_.path());
    }
    TempDir dir_{"family"};
};

TEST_F(FamilyInAFolder, FailuresOfFilesAndStandardOutputSayWhy) {
    // The exports below need this table: without it they would fail for another reason than the
    // one tested, so the test stops here if it cannot be made.
    ASSERT_EQ(sh("\"$2\" VENEMY.DAT").status.code, 0);
    const PipedResult missing_folder = sh("\"$1\" export -o /nonexistent/x.csv");
    EXPECT_EQ(missing_folder.status.code, 2);
    EXPECT_EQ(missing_folder.err, "vesk-table: cannot write /nonexistent/x.csv: No such file or directory\n");
    // Writes to /dev/full fail with "no space left", which tests a full disk without filling one.
    const PipedResult full = sh("\"$1\" export > /dev/full");
    EXPECT_EQ(full.status.code, 2);
    EXPECT_EQ(full.err, "vesk-table: cannot write to standard output: No space left on device\n");
    // A reader that stops early: quiet, whether SIGPIPE ends the program or is ignored.
    for (const char* script : {"\"$1\" export | head -c 10 >/dev/null; echo \"$?\"",
                               "trap '' PIPE; \"$1\" export | head -c 10 >/dev/null"}) {
        // Only standard error is compared, since the status of a pipeline is that of its last
        // command, here head or echo, and not that of the export.
        const PipedResult r = sh(script);
        EXPECT_EQ(r.err, "") << script;
    }
}

TEST_F(FamilyInAFolder, NamesInUtf8AreShownAsTheyAreAndSuggestionsPaste) {
    // \xC3\xB6 is ö in UTF-8. The escape ends at the p because that is no hex digit; a letter from
    // a to f there would be read as part of it.
    const PipedResult listed = sh("\"$1\" list N\xC3\xB6pe");
    EXPECT_EQ(listed.status.code, 1);
    EXPECT_NE(listed.err.find("(N\xC3\xB6pe): No such file or directory"), std::string::npos) << listed.err;
    // The editor's suggestion for a table in a folder that is not there makes the folder first.
    const std::string suggestion = "mkdir -p 'new game' && vesk-make-sample 'new game/VENEMY.DAT'";
    // The suggestion names vesk-make-sample without a path, so the built program's folder is put
    // first in PATH and the text runs just as a user would paste it.
    const PipedResult made = sh("PATH=\"$(dirname \"$2\"):$PATH\"; " + suggestion);
    EXPECT_EQ(made.status.code, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists(dir_.path() + "/new game/VENEMY.DAT"));
    // printf turns \033 into a real escape byte. The message must show it as the four characters
    // \x1b, so that the name cannot clear the reader's screen.
    const PipedResult escaped = sh("\"$1\" list \"$(printf 'a\\033[2Jb')\"");
    EXPECT_NE(escaped.err.find("(a\\x1b[2Jb)"), std::string::npos) << escaped.err;
}

// The bash completion offers the commands, a command's options and the formats.
TEST(Family, TheBashCompletionCompletesCommandsOptionsAndFormats) {
    if (access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "no bash here";
    const std::string script = std::string(VESK_SOURCE_DIR) + "/tools/completions/vesk.bash";
    const struct {
        const char* words;
        const char* function;
        const char* offered;
    } cases[] = {
        {"vesk-table ex", "_vesk_table", "export"},
        {"vesk-table re", "_vesk_table", "recover report"},
        {"vesk-table export --fo", "_vesk_table", "--format"},
        {"vesk-table export --format ", "_vesk_table", "csv tsv json lines"},
        {"vesk-table import --format ", "_vesk_table", "csv tsv json"},
        {"vesk-table import --pa", "_vesk_table", "--partial"},
        {"vesk-table list --level 1", "_vesk_table", "1 10 11 12"},
        {"vesk-table ap", "_vesk_table", "apply"},
        {"vesk-table apply --re", "_vesk_table", "--reverse"},
        {"vesk-table diff --m", "_vesk_table", "--mod"},
        {"vesk-table report --a", "_vesk_table", "--against"},
        {"vesk-edit --no", "_vesk_edit", "--no-effects"},
        {"vesk-make-sample --f", "_vesk_make_sample", "--force"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // Sets by hand what bash sets before it calls a completion function. The unquoted $2
        // splits into words, and a blank at the end adds an empty word, the one to be completed:
        // "vesk-table export --format " gives four words and a COMP_CWORD of 3.
        const std::string run =
            "source \"$1\"; COMP_WORDS=($2); [[ $2 == *' ' ]] && COMP_WORDS+=(''); "
            "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); $3; echo \"${COMPREPLY[*]}\"";
        const PipedResult r = run_piped("/bin/bash", {"-c", run, "bash", script, c.words, c.function});
        // The offers are joined by spaces into one line, so their order counts as well as their
        // number.
        EXPECT_EQ(r.out, std::string(c.offered) + "\n") << r.err;
    }
}

// The zsh and fish completions parse, and fish's completes a command.
TEST(Family, TheZshAndFishCompletionsParse) {
    const std::string folder = std::string(VESK_SOURCE_DIR) + "/tools/completions/";
    // zsh comes first because the skip for a missing fish leaves the test at once; a missing zsh
    // is simply passed over.
    if (access("/usr/bin/zsh", X_OK) == 0) {
        // With -n the shell reads the script for its syntax and runs none of it.
        const PipedResult zsh = run_piped("/usr/bin/zsh", {"-n", folder + "_vesk"});
        EXPECT_TRUE(zsh.status.exited && zsh.status.code == 0) << zsh.err;
    }
    if (access("/usr/bin/fish", X_OK) != 0) GTEST_SKIP() << "no fish here (zsh checked where present)";
    for (const char* file : {"vesk-edit.fish", "vesk-table.fish", "vesk-make-sample.fish"}) {
        const PipedResult fish = run_piped("/usr/bin/fish", {"-n", folder + file});
        EXPECT_TRUE(fish.status.exited && fish.status.code == 0) << file << ": " << fish.err;
    }
    // complete -C prints what fish would offer for the line given, one to a line with a tab before
    // the description. "recover" must come first and have a description, or the tab is not found.
    const PipedResult offered =
        run_piped("/usr/bin/fish", {"-c", "source $argv[1]; complete -C 'vesk-table rec'", folder + "vesk-table.fish"});
    EXPECT_TRUE(offered.out.starts_with("recover\t")) << offered.out << offered.err;
}

}  // namespace
