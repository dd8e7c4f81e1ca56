// The Windows programs' text on a console, under Wine in a pseudo-terminal, read back through
// libvterm: a monster named "Käsemaus ☺" and a folder named "Spiele Ärger" shown as written by
// vesk-table, vesk-make-sample and vesk-edit (not as code page 437 or 1252 makes them of UTF-8
// bytes), and the paths printed with the separators they were given; the same text piped or
// redirected stays UTF-8 bytes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/piped_run.h"
#include "testing/temp_dir.h"
#include "testing/vterm_session.h"
#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/main_screen.h"
#include "tests/e2e/sample_monsters.h"
#include "tests/e2e/table_folder.h"

namespace {

const std::string WINDOWS_BUILD = VESK_WINDOWS_BIN_DIR;
constexpr int WINE_WAIT_MS = 60'000;

const std::string FOLDER = "Spiele \xC3\x84rger";         // Spiele Ärger
const std::string NAME = "K\xC3\xA4semaus \xE2\x98\xBA";  // Käsemaus ☺, as UTF-8
const std::string NAME_CP437 = "K\x84semaus \x01";        // as the table holds it

// Wine's console writes to the terminal in the encoding of the Unix locale: a UTF-8 one, as a
// user of a UTF-8 terminal has.
const std::pair<std::string, std::string> UTF8_LOCALE = {"LC_ALL", "C.UTF-8"};

std::vector<std::string> wine_command(const std::string& exe, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"--prefix", WINDOWS_BUILD + "/wine-prefix", WINDOWS_BUILD + "/" + exe};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

// The sample table with the first monster named NAME.
std::string table_with_the_name() {
    std::string bytes = sample_file_bytes();
    bytes[0] = static_cast<char>(NAME_CP437.size());
    bytes.replace(1, NAME_CP437.size(), NAME_CP437);
    bytes[1 + NAME_CP437.size()] = '\0';
    return bytes;
}

// The Wine name of a path under Z:, the drive of the Unix root, as a Windows user writes it.
std::string windows_path(const std::string& unix_path) {
    std::string path = "Z:" + unix_path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// The screen's rows one after the other, whole: a line the console wrapped reads on.
std::string screen_text(const VtermScreen& screen) {
    std::string text;
    for (int r = 0; r < screen.rows(); ++r) text += screen.text(r);
    return text;
}

class WindowsConsoleText : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(std::filesystem::path(dir_.path()) / FOLDER);
        write_file(table(), table_with_the_name());
    }
    std::string table() const { return dir_.path() + "/" + FOLDER + "/VENEMY.DAT"; }

    // Runs `exe` in a terminal until it ends: what the terminal shows then, its exit status in
    // `status`.
    std::string in_terminal(const std::string& exe, const std::vector<std::string>& arguments, ExitStatus* status) {
        PtyOptions pty;
        const std::vector<std::string> command = wine_command(exe, arguments);
        pty.program = VESK_WINE_RUN;
        pty.arguments = command;
        pty.working_directory = dir_.path();
        pty.environment = {UTF8_LOCALE};
        VtermSession session(pty);
        const WaitResult ended = session.wait_exit(status, WINE_WAIT_MS);
        EXPECT_TRUE(ended.ok) << ended.failure;
        return screen_text(session.screen());
    }
    PipedResult piped(const std::string& exe, const std::vector<std::string>& arguments) {
        return run_piped(VESK_WINE_RUN, wine_command(exe, arguments), dir_.path(), WINE_WAIT_MS);
    }

    TempDir dir_{"windows-text"};
};

struct TerminalCase {
    const char* exe;
    std::vector<std::string> arguments;
    int status;
    std::string shown;  // a line the console shows as written
};

TEST_F(WindowsConsoleText, EveryProgramsLinesShowAsWritten) {
    const TerminalCase cases[] = {
        {"tools/table/vesk-table.exe", {"list", "--level", "1", FOLDER + "/VENEMY.DAT"}, 0, "1  " + NAME + "  "},
        {"tools/table/vesk-table.exe", {"list", FOLDER + "/NONE.DAT"}, 1, "(" + FOLDER + "/NONE.DAT)"},
        {"tools/vesk-make-sample.exe",
         {FOLDER + "\\NEW.DAT"},
         0,
         "vesk-make-sample: wrote 131 monsters to " + FOLDER + "\\NEW.DAT"},
        {"tools/vesk-make-sample.exe", {FOLDER + "/VENEMY.DAT"}, 1, FOLDER + "/VENEMY.DAT"},  // it exists
        {"app/vesk-edit.exe", {"--no-such-option", FOLDER}, 2, "vesk-edit: unknown option '--no-such-option'"},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " " + c.arguments.back());
        ExitStatus status;
        const std::string shown = in_terminal(c.exe, c.arguments, &status);
        EXPECT_TRUE(status.exited && status.code == c.status) << describe(status);
        EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    }
}

TEST_F(WindowsConsoleText, PipedTextStaysUtf8Bytes) {
    const PipedResult windows = piped("tools/table/vesk-table.exe", {"list", FOLDER + "/VENEMY.DAT"});
    const PipedResult linux = run_piped(VESK_TABLE, {"list", FOLDER + "/VENEMY.DAT"}, dir_.path());
    EXPECT_EQ(windows.status.code, 0) << windows.err;
    EXPECT_NE(windows.out.find(NAME), std::string::npos);
    EXPECT_EQ(windows.out, linux.out);

    const PipedResult made = piped("tools/vesk-make-sample.exe", {FOLDER + "\\NEW.DAT"});
    EXPECT_EQ(made.status.code, 0) << made.err;
    EXPECT_EQ(made.out, "vesk-make-sample: wrote 131 monsters to " + FOLDER + "\\NEW.DAT\r\n");
    const PipedResult refused = piped("tools/vesk-make-sample.exe", {FOLDER + "/NEW.DAT"});
    EXPECT_EQ(refused.status.code, 1);
    EXPECT_NE(refused.err.find(" " + FOLDER + "/NEW.DAT"), std::string::npos) << refused.err;
}

// vesk-edit.exe under Wine, started in a folder of the test's own holding FOLDER with the table
// that has the name (or none), with its `arguments`.
class WindowsEditorText : public testing::Test {
protected:
    void SetUp() override { write_file(folder_.table(), table_with_the_name()); }
    EditorRunOptions under_wine(const std::vector<std::string>& arguments) const {
        EditorRunOptions options = with_arguments(arguments);
        options.editor = {VESK_WINE_RUN,
                          {"--prefix", WINDOWS_BUILD + "/wine-prefix", WINDOWS_BUILD + "/app/vesk-edit.exe"}};
        options.environment = {UTF8_LOCALE};
        return options;
    }
    TableFolder folder_{FolderTable{FileKind::whole, FOLDER + "/VENEMY.DAT"}};
};

// The editor on the folder named as Windows names it: its table is joined with the folder's own
// separator, and the line after the save shows the path as given, whatever the console's code
// page.
TEST_F(WindowsEditorText, TheClosingLineShowsThePathAsGiven) {
    const std::string folder = windows_path(folder_.path() + "/" + FOLDER);
    EditorRun run(folder_, under_wine({"-N", folder}));
    ASSERT_TRUE(ok(run.session().wait_until([&] { return shows_main_screen(run.view(), 1, 1); }, "the main screen",
                                            WINE_WAIT_MS)));
    EXPECT_TRUE(run.session().screen().contains("[" + NAME + "]")) << run.session().dump();
    ASSERT_TRUE(ok(run.edit_gold(42)));
    ASSERT_TRUE(ok(run.open_exit_question()));
    run.send("y");
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    const std::string line = "vesk-edit: saved " + folder + "\\VENEMY.DAT";
    EXPECT_NE(screen_text(run.session().screen()).find(line), std::string::npos) << line << "\n"
                                                                                 << run.session().dump();
    EXPECT_NE(read_file(folder_.table()), table_with_the_name());
}

// With its standard error redirected (the screen still a console), the editor's closing lines
// go to the file as UTF-8 bytes.
TEST_F(WindowsEditorText, RedirectedLinesStayUtf8Bytes) {
    std::filesystem::remove(folder_.table());
    EditorRunOptions options = under_wine({"-N", FOLDER});
    options.shell_before = "exec 2>errors.txt";
    EditorRun run(folder_, options);
    ExitStatus status;
    ASSERT_TRUE(ok(run.session().wait_exit(&status, WINE_WAIT_MS)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    const std::string errors = read_file(folder_.path() + "/errors.txt");
    EXPECT_NE(errors.find("vesk-edit: " + FOLDER + "/VENEMY.DAT: "), std::string::npos) << errors;
}

}  // namespace
