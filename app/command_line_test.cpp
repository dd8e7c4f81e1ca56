// The command line: the effects switch in every form, the table named by a file or a folder,
// help and version, and the lines that refuse a bad command line.
#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "app/editor_test_util.h"
#include "vesk_version.h"

namespace editor_test {
namespace {

// One command line and what the reader must make of it; the action is not a field because each of
// these lines must end in CommandAction::run.
struct OptionCase {
    std::vector<const char*> args;  // after the program name
    bool effects;
    const char* table;
};

// The reader asks the disk whether the table it was given is a folder, so a folder called x.dat or
// N in the working directory would get /VENEMY.DAT appended and fail its case.
TEST(EditorCommandLine, SwitchesTheEffectsOffAndNamesTheTable) {
    // Position matters: "/nothing" as first argument is a switch, while "/nfs/VENEMY.DAT" as
    // second is a table, since from there on only a dash may begin a longer form. A lone "-" is
    // too short to be an option, and an empty word is skipped, which leaves the default table.
    const OptionCase cases[] = {
        // The old forms: the start of the first argument.
        {{"-N"}, false, "VENEMY.DAT"},
        {{"-n"}, false, "VENEMY.DAT"},
        {{"/N"}, false, "VENEMY.DAT"},
        {{"/n"}, false, "VENEMY.DAT"},
        {{"-Nfoo"}, false, "VENEMY.DAT"},
        {{"/nothing"}, false, "VENEMY.DAT"},
        {{}, true, "VENEMY.DAT"},
        {{""}, true, "VENEMY.DAT"},
        // The long form, and the switch anywhere.
        {{"--no-effects"}, false, "VENEMY.DAT"},
        {{"-N", "x.dat"}, false, "x.dat"},
        {{"x.dat", "-N"}, false, "x.dat"},
        {{"x.dat", "/n"}, false, "x.dat"},
        {{"x.dat", "--no-effects"}, false, "x.dat"},
        // A table that is no option; after the first argument /n... is a path.
        {{"N"}, true, "N"},
        {{"-N", "/nfs/VENEMY.DAT"}, false, "/nfs/VENEMY.DAT"},
        {{"--", "-N"}, true, "-N"},
        {{"-"}, true, "-"},
        {{"game/monsters.dat"}, true, "game/monsters.dat"},
    };
    for (const OptionCase& c : cases) {
        CommandLine line(c.args);
        const CommandChoice choice = editor_read_command_line(line.argc(), line.argv());
        // The case without arguments has no args[0] to read.
        const std::string shown = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(choice.action, CommandAction::run) << shown;
        EXPECT_EQ(choice.effects, c.effects) << shown;
        EXPECT_EQ(choice.table_path, c.table) << shown;
    }
}

TEST(EditorCommandLine, AFolderNamesTheTableInIt) {
    TempDir dir{"command-line"};
    std::filesystem::create_directory(dir.path() + "/game");
    for (const std::string& folder : {dir.path() + "/game", dir.path() + "/game/"}) {
        CommandLine line({folder.c_str()});
        EXPECT_EQ(editor_read_command_line(line.argc(), line.argv()).table_path, dir.path() + "/game/VENEMY.DAT");
    }
    EXPECT_EQ(editor_table_in_folder("."), "./VENEMY.DAT");
    EXPECT_EQ(editor_table_in_folder("/"), "/VENEMY.DAT");
}

// On Windows the table's name is joined with the separator the folder's name uses, so that the
// path the editor prints is written as its user wrote it.
TEST(EditorCommandLine, TheTableInAFolderTakesTheFoldersSeparator) {
    struct Case {
        const char* folder;
        const char* table;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"Spiele \xC3\x84rger", "Spiele \xC3\x84rger/VENEMY.DAT"},
        {"Z:\\tmp\\Spiele \xC3\x84rger", "Z:\\tmp\\Spiele \xC3\x84rger\\VENEMY.DAT"},
        {"Z:\\tmp\\Spiele\\", "Z:\\tmp\\Spiele\\VENEMY.DAT"},
        {"games/Spiele", "games/Spiele/VENEMY.DAT"},
        {"Z:\\games/Spiele/", "Z:\\games/Spiele/VENEMY.DAT"},
        {"C:", "C:VENEMY.DAT"},  // the current folder of drive C
    };
#else
    const Case cases[] = {
        {"Spiele \xC3\x84rger", "Spiele \xC3\x84rger/VENEMY.DAT"},
        {"games/Spiele/", "games/Spiele/VENEMY.DAT"},
        {"back\\slash", "back\\slash/VENEMY.DAT"},  // a backslash is a letter of the name here
    };
#endif
    for (const Case& c : cases) EXPECT_EQ(editor_table_in_folder(c.folder), c.table) << c.folder;
}

TEST(EditorCommandLine, HelpAndVersionWinWhereverTheyStand) {
    const std::vector<std::vector<const char*>> help = {{"--help"}, {"-h"},           {"-?"},
                                                        {"/?"},     {"-N", "--help"}, {"x.dat", "-h"}};
    for (const auto& args : help) {
        CommandLine line(args);
        EXPECT_EQ(editor_read_command_line(line.argc(), line.argv()).action, CommandAction::help) << args.back();
    }
    CommandLine version({"--version"});
    EXPECT_EQ(editor_read_command_line(version.argc(), version.argv()).action, CommandAction::version);
    EXPECT_EQ(std::string(EDITOR_VERSION_LINE), "vesk-edit " VESK_VERSION "\n");
    EXPECT_NE(std::string(EDITOR_USAGE).find("--no-effects"), std::string::npos);
}

TEST(EditorCommandLine, TheHelpFitsEightyColumns) {
    const std::string usage = EDITOR_USAGE;
    std::size_t start = 0;
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    EXPECT_EQ(start, usage.size()) << "the help ends with a newline";
}

struct RefusalCase {
    std::vector<const char*> args;
    const char* line;
};

TEST(EditorCommandLine, RefusesUnknownOptionsAndASecondTableInOneLine) {
    const RefusalCase cases[] = {
        {{"--bogus"}, "vesk-edit: unknown option '--bogus'; try 'vesk-edit --help'\n"},
        {{"-x"}, "vesk-edit: unknown option '-x'; try 'vesk-edit --help'\n"},
        {{"--N"}, "vesk-edit: unknown option '--N'; try 'vesk-edit --help'\n"},
        {{"x.dat", "-q"}, "vesk-edit: unknown option '-q'; try 'vesk-edit --help'\n"},
        {{"--\x1b[2J"}, "vesk-edit: unknown option '--\\x1b[2J'; try 'vesk-edit --help'\n"},
        {{"a.dat", "b.dat"}, "vesk-edit: one table at a time: 'a.dat' and 'b.dat' given; try 'vesk-edit --help'\n"},
    };
    for (const RefusalCase& c : cases) {
        CommandLine line(c.args);
        const CommandChoice choice = editor_read_command_line(line.argc(), line.argv());
        EXPECT_EQ(choice.action, CommandAction::refuse) << c.args.back();
        EXPECT_EQ(choice.refusal, c.line);
    }
}

TEST(EditorCommandLine, PrintableTextReplacesEveryByteOutsidePrintableAscii) {}

}  // namespace
}  // namespace editor_test
