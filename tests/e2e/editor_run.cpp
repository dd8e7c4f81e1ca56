/*
 * Starts the editor in a pseudo-terminal and checks the state in which it leaves that terminal.
 * Both constructors end in start(), which picks the program, has command_line() put the launchers
 * in front of it, opens the session and then the view that reads the session's screen. The table's
 * folder is owned by the run or borrowed from the caller, and later code reaches it through
 * folder_ in either case.
 */
#include "tests/e2e/editor_run.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/other_user_posix.h"
#include "tests/e2e/file_bytes.h"

namespace {

// `words`, then `command`: one program running the next.
std::vector<std::string> before(std::vector<std::string> words, const std::vector<std::string>& command) {
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

// The editor's program: the built one, or for another user a copy that user can reach.
std::string editor_program(const EditorRunOptions& options) {
    if (options.run_as == RunAs::this_user) return options.editor.program;
    std::string why_not;
    std::string copy = copy_for_other_user(options.editor.program, &why_not);
    if (copy.empty()) throw std::runtime_error(why_not);
    return copy;
}

std::string setsid() {
    std::string path = system_program("setsid");
    if (path.empty()) throw std::runtime_error("setsid is not installed (util-linux)");
    return path;
}

// What the pseudo-terminal runs, from the outside in: the terminal given to the other user,
// a new session, the change of user, the shell command, then the editor itself.
std::vector<std::string> command_line(const std::string& program, const EditorRunOptions& options) {
    // Built from the inside out: each step puts its words in front of the command so far, so the
    // words added last run first. The order of the steps is therefore the reverse of the order of
    // running.
    std::vector<std::string> command = before({program}, options.editor.leading_arguments);
    command = before(command, options.arguments);
    // The "sh" after the script becomes $0, which leaves "$@" as exactly the command. With "ulimit
    // -f 10" the shell sets the limit, then exec makes it the editor, which keeps the limit.
    if (!options.shell_before.empty())
        command = before({"/bin/sh", "-c", options.shell_before + "; exec \"$@\"", "sh"}, command);
    if (options.run_as != RunAs::this_user) command = before(as_other_user_words(), command);
    // setsid may fork to get its new session; --wait then holds it until the command ends and
    // passes on its exit status.
    if (options.new_session) command = before({setsid(), "--wait"}, command);
    // The chown has to run before the change of user, so it goes outermost. With && a failed chown
    // ends the run before the editor starts.
    if (options.run_as == RunAs::other_user) {
        const std::string id = std::to_string(OTHER_USER);
        command = before({"/bin/sh", "-c", "chown " + id + ":" + id + " \"$(tty)\" && exec \"$@\"", "sh"}, command);
    }
    return command;
}

}  // namespace

EditorCommand native_editor() { return {VESK_EDIT, {}}; }

EditorRunOptions with_arguments(const std::vector<std::string>& arguments) {
    EditorRunOptions options;
    options.arguments = arguments;
    return options;
}

// folder_ is initialised from own_folder_, which works because the class declares own_folder_
// first.
EditorRun::EditorRun(const FolderTable& table, const EditorRunOptions& options)
    : own_folder_(std::make_unique<TableFolder>(table)), folder_(own_folder_.get()) {
    start(options);
}

EditorRun::EditorRun(const TableFolder& folder, const EditorRunOptions& options) : folder_(&folder) { start(options); }

void EditorRun::start(const EditorRunOptions& options) {
    program_ = editor_program(options);
    const std::vector<std::string> command = command_line(program_, options);
    PtyOptions pty;
    pty.program = command.front();
    pty.arguments.assign(command.begin() + 1, command.end());
    pty.working_directory = options.working_folder.empty() ? folder_->path() : options.working_folder;
    pty.job_control = options.job_control;
    pty.rows = options.rows;
    pty.columns = options.columns;
    pty.term = "xterm-256color";
    pty.colorterm = "truecolor";
    pty.environment = {{"XDG_STATE_HOME", options.state_folder.empty() ? folder_->state() : options.state_folder}};
    pty.environment.insert(pty.environment.end(), options.environment.begin(), options.environment.end());
    session_ = std::make_unique<VtermSession>(pty);
    view_ = std::make_unique<PcScreenView>(session_->screen());
}

std::string EditorRun::file_bytes() const { return read_file(folder_->table()); }

void expect_terminal_restored(VtermSession& session) {
    const VtermScreen& screen = session.screen();
    EXPECT_FALSE(screen.alternate_screen());
    EXPECT_TRUE(screen.cursor().visible);
    EXPECT_FALSE(screen.mouse_reporting()) << "the terminal is left reporting the mouse";
    PtyProcess& p = session.process();
    EXPECT_TRUE(same_modes(p.modes(), p.modes_at_start()))
        << "now " << describe_modes(p.modes()) << "\nwas " << describe_modes(p.modes_at_start());
}

// Without the :: the name would find this member, which takes no argument, and the call would not
// compile.
void EditorRun::expect_terminal_restored() { ::expect_terminal_restored(*session_); }

bool EditorRun::normal_screen_blank() const {
    const VtermScreen& screen = session_->screen();
    for (int r = 0; r < screen.rows(); ++r)
        if (!screen.row_text(r).empty()) return false;
    return true;
}
