// vesk-edit run in a pseudo-terminal in a scratch directory of its own, on a table of invented
// monsters written there first, with what the tests ask of its screen and of the file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/pc_screen_view.h"
#include "testing/temp_dir.h"
#include "testing/vterm_session.h"

inline constexpr const char* MAIN_HELP =
    "  [↑,↓] - Change Level   [◄,►] - Change Monster   [F1] - Help   [ESC] - Exits   ";
inline constexpr const char* FIELD_HELP =
    "  [ESC] - Cancels     [ENTER] - Accepts     [CTRL-Y] - Erases Entire Entry Box  ";

// " [Level #01: Monster #01] :" for 1-based level and monster.
std::string position_line(int level, int monster);
std::string repeat(std::string_view s, int times);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);  // empty when there is none

// The sample table: a name, a weapon, numbers and a death saying for each of the 131 monsters.
// The third monster's name holds what a hostile file might: a terminal control sequence, a bell,
// printf conversions and a colour code (which the editor obeys, as it does in every text).
inline constexpr const char* HOSTILE_NAME = "Imp \x1b[2J\x07%s%n@4E@hot";
std::string sample_name(int index);
std::string sample_file_bytes();

enum class FileKind {
    whole,           // the 131 records
    with_tail,       // and some bytes after them
    one_byte_short,  // 130 whole records and a piece
    missing,         // no VENEMY.DAT at all
};

// The program has given the terminal back: the normal screen, the cursor shown, the terminal's
// modes as they were before the run.
void expect_terminal_restored(VtermSession& session);

// The program that runs the editor: the built vesk-edit, or a launcher and what it takes before
// the editor's own arguments (Wine and the Windows build's vesk-edit.exe).
struct EditorCommand {
    std::string program;
    std::vector<std::string> leading_arguments;
};
EditorCommand native_editor();

// Where a run's table is written: a path in the run's own directory (its folders made), which
// is the editor's working directory.
struct TableAt {
    std::string path;
};

class EditorRun {
public:
    // `launcher`, when given, runs the editor: its program and arguments come first (setpriv to
    // run it as another user), and the folder and the file are then open to every user.
    // `editor` is the editor itself (the Windows build under Wine, for one).
    explicit EditorRun(const std::vector<std::string>& arguments, FileKind kind = FileKind::whole,
                       const std::vector<std::string>& launcher = {},
                       const EditorCommand& editor = native_editor())
        : EditorRun(TableAt{"VENEMY.DAT"}, arguments, kind, launcher, editor) {}
    EditorRun(const TableAt& table, const std::vector<std::string>& arguments,
              FileKind kind = FileKind::whole, const std::vector<std::string>& launcher = {},
              const EditorCommand& editor = native_editor());

    VtermSession& session() { return *session_; }
    const PcScreenView& view() const { return *view_; }
    void send(std::string_view bytes) { session_->send(bytes); }
    // A lone Esc: nothing may follow it before the terminal's Esc timeout.
    void escape() { session_->send("\x1b"); }

    // Waits for the main screen of the monster, its help line and the cursor after the position.
    WaitResult wait_main_screen(int level, int monster);

    const std::string& directory() const { return dir_.path(); }
    const std::string& original_bytes() const { return original_; }
    std::string file_bytes() const;

    // Normal screen, cursor shown, terminal modes as they were before the run.
    void expect_terminal_restored();
    bool normal_screen_blank() const;

private:
    TempDir dir_{"e2e"};
    std::string original_;
    std::string table_;
    std::unique_ptr<VtermSession> session_;
    std::unique_ptr<PcScreenView> view_;
};
