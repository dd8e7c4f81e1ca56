// vesk-edit in a pseudo-terminal over a table in a folder the test owns, for the tests of the
// save: the editor started (again) in the same folder, as another user or under a shell's
// limits, with a state folder of its own; strace attached to it to kill or signal it at a
// chosen system call.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "testing/pc_screen_view.h"
#include "testing/temp_dir.h"
#include "testing/vterm_session.h"

// The user the "other user" runs become: permission bits bind it.
inline constexpr int NOBODY = 65534;

struct SaveRunOptions {
    std::vector<std::string> arguments = {"-N"};
    bool as_nobody = false;           // through setpriv
    std::string shell_before;         // a shell command run first, as "ulimit -f 10"
    std::vector<std::pair<std::string, std::string>> environment;  // more of it
};

// What a stopped save left for the next open of its table.
enum class JournalLeft {
    none,
    torn,      // the beginning of a journal: removed, the table as it was
    to_undo,   // a whole journal of an unfinished save: put back
    finished,  // a whole journal of a save that finished: removed, the new table kept
};

// The folder of a table and of a state folder for its journals.
class TableFolder {
public:
    TableFolder();
    ~TableFolder();
    // Puts the table on a file system of its own, 64 KiB, so full that the journal does not
    // fit: the save fails with ENOSPC. False when mounting is not permitted here.
    bool make_full_file_system();
    const std::string& path() const { return dir_.path(); }
    std::string table() const { return dir_.path() + "/VENEMY.DAT"; }
    std::string beside_journal() const { return table() + "-journal"; }
    const std::string& state() const { return state_.path(); }
    // No journal beside the table or in the state folder.
    bool no_journal() const;
    // What lies beside the table or in the state folder.
    JournalLeft journal_left() const;

private:
    TempDir dir_{"save-e2e"};
    TempDir state_{"save-e2e-state"};
    bool mounted_ = false;
};

class SaveRun {
public:
    SaveRun(const TableFolder& folder, const SaveRunOptions& options = {});

    VtermSession& session() { return *session_; }
    const PcScreenView& view() const { return *view_; }
    pid_t pid() { return session_->process().pid(); }
    void send(std::string_view bytes) { session_->send(bytes); }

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

    void expect_terminal_restored();

private:
    std::unique_ptr<VtermSession> session_;
    std::unique_ptr<PcScreenView> view_;
};

// strace attached to a running process, with `options` (as "-e inject=..."); its output in
// a file. Returns once attached; the destructor waits for strace to end with its tracee.
class StraceAttached {
public:
    StraceAttached(pid_t pid, const std::vector<std::string>& options, const std::string& log);
    ~StraceAttached();
    StraceAttached(const StraceAttached&) = delete;
    StraceAttached& operator=(const StraceAttached&) = delete;
    bool attached() const { return attached_; }

private:
    pid_t strace_ = -1;
    bool attached_ = false;
};

// One system call of a traced run: the nth call of its name since tracing began.
struct TracedCall {
    std::string name;
    int nth;
    std::string line;  // as strace logged it
};
// The calls of a save in strace's log `log`: from the first that names the table (its
// program's execve aside) to the first F_UNLCK after the journal's removal, and one more (the
// moment just after the save). Empty, with a test failure added, when the log holds no save.
std::vector<TracedCall> save_calls_in_trace(const std::string& log);
// Whether `call` writes a journal's finish mark: from it on, the new table is synced.
bool is_the_finish_mark(const TracedCall& call);
// strace's options that stop the program with SIGKILL just before `call`.
std::vector<std::string> kill_before(const TracedCall& call);

// The sample table, and it with the first monster's gold made 42.
std::string old_table_bytes();
std::string new_table_bytes();
