// vesk-edit started in a pseudo-terminal on the table of a TableFolder, read back through
// libvterm: with its arguments, as this user or another one, after a shell command, with more
// environment, in a working folder and with a state folder for its journals (the table folder's
// unless told). What the tests wait for on its screen, and what they ask of the terminal after.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/pc_screen_view.h"
#include "testing/vterm_session.h"
#include "tests/e2e/table_folder.h"

// The program that runs the editor: the built vesk-edit, or a launcher and what it takes before
// the editor's own arguments (Wine and the Windows build's vesk-edit.exe).
struct EditorCommand {
    std::string program;
    std::vector<std::string> leading_arguments;
};
EditorCommand native_editor();

enum class RunAs {
    this_user,
    // The other user (testing/other_user_posix.h), the terminal made that user's first, as a
    // login gives a user its terminal.
    other_user,
    // The other user on the terminal of the first one, as after su: the terminal's device
    // cannot be opened by name, only the descriptors the editor was started with work.
    other_user_after_su,
};

struct EditorRunOptions {
    std::vector<std::string> arguments = {"-N"};
    RunAs run_as = RunAs::this_user;
    bool new_session = false;  // no controlling terminal either (setsid)
    bool job_control = false;  // the editor a job of its own in the terminal's foreground, as a shell runs it
    std::string shell_before;  // a shell command run first, as "ulimit -f 10"
    std::vector<std::pair<std::string, std::string>> environment;  // more of it
    std::string working_folder;                                    // empty: the table folder
    std::string state_folder;  // XDG_STATE_HOME; empty: the table folder's state folder
    EditorCommand editor = native_editor();
    int rows = 25, columns = 80;  // the terminal's size at the start
};
// The options as by default but for the editor's `arguments`.
EditorRunOptions with_arguments(const std::vector<std::string>& arguments);

class EditorRun {
public:
    // In a table folder of its own holding the sample as a file of `kind`.
    explicit EditorRun(const std::vector<std::string>& arguments, FileKind kind = FileKind::whole)
        : EditorRun(FolderTable{kind}, with_arguments(arguments)) {}
    // In a table folder of its own made with `table`.
    EditorRun(const FolderTable& table, const EditorRunOptions& options);
    // On the table of `folder`, which outlives the run. Another user's editor runs a copy of
    // the program that user can reach: a test skips first when copy_for_other_user finds none.
    explicit EditorRun(const TableFolder& folder, const EditorRunOptions& options = {});

    VtermSession& session() { return *session_; }
    const PcScreenView& view() const { return *view_; }
    pid_t pid() { return session_->process().pid(); }
    // The editor's program as started (another user's copy of it).
    const std::string& program() const { return program_; }
    void send(std::string_view bytes) { session_->send(bytes); }
    // A lone Esc: nothing may follow it before the terminal's Esc timeout.
    void escape() { session_->send("\x1b"); }

    // The main screen of the monster, its help line and the cursor after the position.
    WaitResult wait_main_screen(int level, int monster);
    // The start-up notice, then (a key sent) the main screen.
    WaitResult wait_notice_then_main_screen();
    WaitResult wait_row(int row, std::string_view text);
    // The first monster's gold made `gold` through command 3, back on the main screen.
    WaitResult edit_gold(int gold);
    // Esc, then the exit question.
    WaitResult open_exit_question();
    // Waits for the end, or for a failed save's screen (then a key and N are sent).
    WaitResult finish(ExitStatus* status);
    // From the main screen: the first monster's gold made `gold`, Esc, Y at the exit question,
    // and the end (finish).
    WaitResult edit_gold_and_save(int gold, ExitStatus* status);

    const TableFolder& folder() const { return *folder_; }
    const std::string& directory() const { return folder_->path(); }
    const std::string& original_bytes() const { return folder_->original(); }
    std::string file_bytes() const;

    // Normal screen, cursor shown, terminal modes as they were before the run.
    void expect_terminal_restored();
    bool normal_screen_blank() const;

private:
    void start(const EditorRunOptions& options);

    std::unique_ptr<TableFolder> own_folder_;
    const TableFolder* folder_;
    std::string program_;
    std::unique_ptr<VtermSession> session_;
    std::unique_ptr<PcScreenView> view_;
};

// The program has given the terminal back: the normal screen, the cursor shown, the terminal's
// modes as they were before the run.
void expect_terminal_restored(VtermSession& session);
