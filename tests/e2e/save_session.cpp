/*
 * Runs the real editor in a pseudo-terminal on a table in its own folder, and watches or kills its
 * save through strace. A TableFolder must exist before the SaveRun that starts in it; keys are
 * then sent only after a wait has seen the screen they belong to. StraceAttached joins the running
 * process just before the save. The log it leaves is cut down to the save's calls, and each of
 * those can be turned into options that kill a later run there.
 */
#include "tests/e2e/save_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "data/enemy_file.h"
#include "data/enemy_file_internal.h"
#include "tests/e2e/editor_fixture.h"

// The modes let a user who is not the owner rewrite the table but not create a journal beside it;
// such a user can create one only in the state folder. chmod sets them whatever the umask is.
TableFolder::TableFolder() {
    chmod(dir_.path().c_str(), 0755);
    chmod(state_.path().c_str(), 0777);
    write_file(table(), old_table_bytes());
    chmod(table().c_str(), 0666);
}

TableFolder::~TableFolder() {
    // A lazy unmount succeeds even while a process still has the folder open, and it happens
    // before dir_ itself is destroyed.
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
}

// The mount hides the table the constructor wrote, so the table is written again inside it. False
// means the mount was refused, as it is without the privilege for it.
bool TableFolder::make_full_file_system() {
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) return false;
    mounted_ = true;
    write_file(table(), old_table_bytes());
    chmod(table().c_str(), 0666);
    // The table takes 8 of the 16 pages; with one more taken, the journal's 8 do not fit.
    write_file(dir_.path() + "/filler", std::string(4096, 'f'));
    return true;
}

// The first journal that decodes decides the answer, the one beside the table being looked at
// first. A torn one is only remembered, and is the answer when no other decodes.
JournalLeft TableFolder::journal_left() const {
    std::vector<std::string> journals = {beside_journal()};
    std::error_code ignored;
    const std::string state_journals = state_.path() + "/vesk-edit";
    if (std::filesystem::is_directory(state_journals, ignored))
        for (const auto& entry : std::filesystem::directory_iterator(state_journals, ignored))
            journals.push_back(entry.path().string());
    const std::string table_now = read_file(table());
    JournalLeft left = JournalLeft::none;
    for (const std::string& path : journals) {
        if (!std::filesystem::exists(path, ignored)) continue;
        EnemyJournalHeader header;
        size_t data_at = 0;
        if (!enemy_journal_decode(read_file(path), &header, &data_at)) {
            left = JournalLeft::torn;
            continue;
        }
        // Finished by its mark, or by the table already holding what the save wrote.
        const bool written = table_now.size() >= static_cast<size_t>(ENEMY_FILE_BYTES) &&
                             enemy_crc32(reinterpret_cast<const uint8_t*>(table_now.data()), ENEMY_FILE_BYTES) ==
                                 header.new_table_crc;
        // A save killed after its last table write but before its mark counts as finished, because
        // the table's checksum already equals new_table_crc. A table shorter than ENEMY_FILE_BYTES
        // fails the size test first, so the checksum never reads past its end.
        return header.finished || written ? JournalLeft::finished : JournalLeft::to_undo;
    }
    return left;
}

// Anything at all in the state folder's vesk-edit counts as a journal, while a missing folder
// counts as none.
bool TableFolder::no_journal() const {
    std::error_code ignored;
    if (std::filesystem::exists(beside_journal(), ignored)) return false;
    const std::string journals = state_.path() + "/vesk-edit";
    return !std::filesystem::exists(journals, ignored) || std::filesystem::is_empty(journals, ignored);
}

// The command is wrapped from the inside out: the editor, then the shell with its limits, then the
// change of user. Each layer execs the next, so the process started ends up being the editor
// itself, and strace can attach to its pid.
SaveRun::SaveRun(const TableFolder& folder, const SaveRunOptions& options) {
    PtyOptions pty;
    std::vector<std::string> command = {VESK_EDIT};
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    if (!options.shell_before.empty()) {
        // The lone "sh" fills $0, so "$@" is exactly the editor and its arguments. Limits set by
        // shell_before survive the exec.
        std::vector<std::string> shell = {"/bin/sh", "-c", options.shell_before + "; exec \"$@\"", "sh"};
        shell.insert(shell.end(), command.begin(), command.end());
        command = shell;
    }
    // The chown has to come before setpriv, which gives up the right to do it; the && stops the
    // run if it fails.
    if (options.as_nobody) {
        // The terminal is made the user's first, as a login gives a user its terminal.
        std::vector<std::string> setpriv = {"/bin/sh", "-c", "chown 65534:65534 \"$(tty)\" && exec \"$@\"", "sh",
                                            "/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        setpriv.insert(setpriv.end(), command.begin(), command.end());
        command = setpriv;
    }
    pty.program = command.front();
    pty.arguments.assign(command.begin() + 1, command.end());
    pty.working_directory = folder.path();
    pty.colorterm = "truecolor";
    pty.environment = {{"XDG_STATE_HOME", folder.state()}};
    pty.environment.insert(pty.environment.end(), options.environment.begin(), options.environment.end());
    session_ = std::make_unique<VtermSession>(pty);
    view_ = std::make_unique<PcScreenView>(session_->screen());
}

// Position, help line and cursor must all match at the same moment, so a half-drawn screen is not
// taken for a finished one.
WaitResult SaveRun::wait_main_screen(int level, int monster) {
    const std::string position = position_line(level, monster);
    return session_->wait_until(
        [&] {
            CursorView c = view_->cursor();
            return view_->row_text(14) == position && view_->text(24) == MAIN_HELP && c.row == 14 &&
                   c.column == 28 && c.visible;
        },
        "the main screen at" + position);
}

WaitResult SaveRun::wait_notice_then_main_screen() {
    WaitResult r = session_->wait_until([&] { return view_->text(11, 13, 23) == "Press any key to go on."; },
                                        "the start-up notice");
    if (!r) return r;
    send(" ");
    return wait_main_screen(1, 1);
}

WaitResult SaveRun::wait_row(int row, std::string_view text) {
    return session_->wait_until([&] { return view_->row_text(row).find(text) != std::string::npos; },
                                "row " + std::to_string(row) + " to show " + std::string(text));
}

// The closing wait includes both brackets: for 42 it looks for "[42]", which a field still holding
// an old digit, such as "[542]", would not match.
WaitResult SaveRun::edit_gold(int gold) {
    send("3");
    if (WaitResult r = wait_row(7, "[ Gold ]"); !r) return r;
    send("\x19" + std::to_string(gold) + "\r");
    return wait_row(6, "[" + std::to_string(gold) + "]");
}

WaitResult SaveRun::open_exit_question() {
    send("\x1b");
    return wait_row(7, "Do you want to save your changes?");
}

// Ends in one of two ways: the process exits, or a failed save shows its error screen, which is
// answered with a key and then "n". Either way *status is filled from the exit; on a timeout it is
// left alone.
WaitResult SaveRun::finish(ExitStatus* status) {
    bool failed_save = false;
    WaitResult r = session_->wait_until(
        [&] {
            if (view_->row_text(6).find("Press any key for the question.") != std::string::npos) {
                failed_save = true;
                return true;
            }
            // After the hang-up the exit may not be there to collect yet, so an empty poll just
            // keeps the wait going.
            if (!session_->process().hung_up()) return false;
            auto ended = session_->process().poll_exit();
            if (ended) *status = *ended;
            return ended.has_value();
        },
        "the end of the run or a failed save");
    if (!r || !failed_save) return r;
    send(" ");
    if (WaitResult q = wait_row(7, "Do you want to save your changes?"); !q) return q;
    send("n");
    return session_->wait_exit(status);
}

// The :: is needed, as the member of the same name would otherwise hide the free function.
void SaveRun::expect_terminal_restored() { ::expect_terminal_restored(*session_); }

StraceAttached::StraceAttached(pid_t pid, const std::vector<std::string>& options, const std::string& log) {
    int err[2];
    if (pipe(err) != 0) return;
    std::vector<std::string> words = {"strace", "-o", log, "-p", std::to_string(pid)};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change from here to the exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    strace_ = fork();
    if (strace_ == 0) {
        dup2(err[1], 2);
        close(err[0]);
        close(err[1]);
        execvp("strace", argv.data());
        _exit(127);
    }
    // With this end still open here, a strace that failed to start would never show as end of
    // file, and the loop below would sit out WAIT_MS.
    close(err[1]);
    // strace says on its standard error when it has attached.
    std::string said;
    char buffer[512];
    pollfd fd{err[0], POLLIN, 0};
    // The text is gathered across reads, so "attached" is found even when it arrives in two
    // pieces. WAIT_MS limits each poll, not the whole loop.
    while (said.find("attached") == std::string::npos && poll(&fd, 1, WAIT_MS) > 0) {
        const ssize_t n = read(err[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<size_t>(n));
    }
    attached_ = said.find("attached") != std::string::npos;
    close(err[0]);
}

// Waits up to 500 times 10 ms, about 5 seconds, before stopping strace. Once this returns strace
// has been reaped, so its log can be read.
StraceAttached::~StraceAttached() {
    if (strace_ <= 0) return;
    // strace ends with its tracee; should it not, it is stopped (detaching the tracee).
    for (int i = 0; i < 500; ++i) {
        if (waitpid(strace_, nullptr, WNOHANG) == strace_) return;
        usleep(10'000);
    }
    kill(strace_, SIGTERM);
    waitpid(strace_, nullptr, 0);
}

std::string old_table_bytes() { return sample_file_bytes(); }

std::string new_table_bytes() {
    std::string bytes = sample_file_bytes();
    const int32_t gold = 42;
    // Writes the gold lowest byte first at offset 65 of record 0: 42 becomes 2a 00 00 00.
    for (int i = 0; i < 4; ++i) bytes[65 + static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(gold) >> (8 * i));
    return bytes;
}

std::vector<TracedCall> save_calls_in_trace(const std::string& log) {
    std::ifstream in(log);
    std::vector<TracedCall> calls;
    std::map<std::string, int> counts;
    // Only lines that start with a call's name match, which drops strace's lines about signals and
    // exits.
    const std::regex call(R"(^([a-z_0-9]+)\()");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, call)) continue;
        // Calls are numbered per name over the whole log, including those before the save, since
        // strace's when= counts the same way: the second pwrite64 gets 2.
        calls.push_back({m[1], ++counts[m[1]], line});
    }
    auto names = [](const TracedCall& c, const char* what) { return c.line.find(what) != std::string::npos; };
    size_t first = calls.size(), removal = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        // The execve is passed over because its arguments may name the table too. Of the journal
        // removals, the last one wins.
        if (first == calls.size() && calls[i].name != "execve" && names(calls[i], "VENEMY.DAT")) first = i;
        if (calls[i].name.rfind("unlink", 0) == 0 && names(calls[i], "journal\"")) removal = i;
    }
    size_t last = removal;
    while (last < calls.size() && !names(calls[last], "F_UNLCK")) ++last;
    if (first >= calls.size() || last >= calls.size()) {
        ADD_FAILURE() << "no save found in the trace:\n" << read_file(log);
        return {};
    }
    return {calls.begin() + static_cast<long>(first), calls.begin() + static_cast<long>(last) + 2};
}

// The offset, 68, and the length, 4, tell this small write from those of the journal and the
// table.
bool is_the_finish_mark(const TracedCall& call) {
    return call.name.rfind("pwrite", 0) == 0 && call.line.find("\"DONE\", 4, 68") != std::string::npos;
}

// For the second pwrite64 this gives trace=pwrite64 and inject=pwrite64:signal=KILL:when=2. The
// number holds only if strace attaches at the same point as in the logged run.
std::vector<std::string> kill_before(const TracedCall& call) {
    return {"-e", "trace=" + call.name, "-e",
            "inject=" + call.name + ":signal=KILL:when=" + std::to_string(call.nth)};
}
