// What the end-to-end tests wait for on the editor's screen, and the edits and answers that
// bring it there.
#include "tests/e2e/editor_run.h"
#include "tests/e2e/main_screen.h"

WaitResult EditorRun::wait_main_screen(int level, int monster) {
    return ::wait_main_screen(*session_, *view_, level, monster);
}

WaitResult EditorRun::wait_notice_then_main_screen() {
    // The text waited for is 23 characters long, so the cells read must equal it from first to
    // last.
    WaitResult r = session_->wait_until([&] { return view_->text(11, 13, 23) == "Press any key to go on."; },
                                        "the start-up notice");
    if (!r) return r;
    send(" ");
    return wait_main_screen(1, 1);
}

WaitResult EditorRun::wait_row(int row, std::string_view text) {
    return session_->wait_until([&] { return view_->row_text(row).find(text) != std::string::npos; },
                                "row " + std::to_string(row) + " to show " + std::string(text));
}

WaitResult EditorRun::edit_gold(int gold) {
    send("3");
    // The number is typed only once the gold field is on the screen; a failed wait is returned at
    // once and no more keys are sent.
    if (WaitResult r = wait_row(7, "[ Gold ]"); !r) return r;
    // \x19 is Ctrl-Y. For 50 the wait is for "[50]": the closing bracket keeps a longer number
    // such as 500 from matching.
    send("\x19" + std::to_string(gold) + "\r");
    return wait_row(6, "[" + std::to_string(gold) + "]");
}

WaitResult EditorRun::open_exit_question() {
    send("\x1b");
    return wait_row(7, "Do you want to save your changes?");
}

WaitResult EditorRun::edit_gold_and_save(int gold, ExitStatus* status) {
    if (WaitResult r = edit_gold(gold); !r) return r;
    if (WaitResult r = open_exit_question(); !r) return r;
    send("y");
    return finish(status);
}

// Either of two things ends the first wait: the failed save's message, noted in failed_save, or
// the end of the program. `status` is written only when an exit was seen, so look at the result
// before using it.
WaitResult EditorRun::finish(ExitStatus* status) {
    bool failed_save = false;
    WaitResult r = session_->wait_until(
        [&] {
            if (view_->row_text(6).find("Press any key for the question.") != std::string::npos) {
                failed_save = true;
                return true;
            }
            // The exit is polled only after the terminal has hung up; while the poll has no status
            // yet, the wait goes on.
            if (!session_->process().hung_up()) return false;
            auto ended = session_->process().poll_exit();
            if (ended) *status = *ended;
            return ended.has_value();
        },
        "the end of the run or a failed save");
    // A normal end and a wait that failed both return here; only a failed save has a question left
    // to answer.
    if (!r || !failed_save) return r;
    send(" ");
    if (WaitResult q = wait_row(7, "Do you want to save your changes?"); !q) return q;
    send("n");
    return session_->wait_exit(status);
}
