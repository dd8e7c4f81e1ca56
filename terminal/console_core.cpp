#include "terminal/console_core.h"

#include <algorithm>
#include <cstdlib>

#include "pc/us_keyboard.h"
#include "terminal/console_keys.h"
#include "terminal/tty.h"

namespace {

constexpr uint8_t CTRL_C_ASCII = 0x03;
constexpr uint8_t CTRL_Z_ASCII = 0x1A;

// How long the end waits for a slow terminal to take the last output.
constexpr int FINISH_FLUSH_TIMEOUT_MS = 5000;

// The terminal's window now; the frame's own size where the terminal does not say.
void window_size(int* rows, int* columns) {
    if (!tty_window_size(rows, columns)) *rows = FRAME_ROWS, *columns = FRAME_COLUMNS;
}

}  // namespace

ConsoleCore::ConsoleCore(ColourMode mode, bool linux_console) : screen_(mode, linux_console) {
    int rows, columns;
    window_size(&rows, &columns);
    screen_.place(rows, columns);
}

ConsoleCore::~ConsoleCore() {
    if (!finished_) finish(screen_.latest());
}

void ConsoleCore::sleep_until_ns(int64_t deadline_ns) {
    send_output();
    do {
        wait_once(deadline_ns);
    } while (now_ns() < deadline_ns);
}

void ConsoleCore::present(const Frame& frame) {
    screen_.take(frame);
    tty_note_frame(frame, screen_.mode());
    // The first frame goes out when the program first waits: a run that ends before that (an
    // error line at start-up) leaves the normal screen alone but for its last rows.
    if (screen_.entered()) send_output();
}

void ConsoleCore::read_keys(std::deque<PcKeystroke>& keys, bool wait) {
    send_output();
    wait_once(NO_WAIT);
    while (wait && keys_.empty()) wait_once(FOREVER);
    console_deliver_keys(keys_, keys);
}

void ConsoleCore::finish(const Frame& last) {
    if (finished_) return;
    finished_ = true;
    // The alternate screen shows the true last state before it is left, however slow the
    // terminal: what is pending goes out, then the last frame as a diff against it.
    if (!screen_.unsent().empty()) send_all(screen_.unsent());
    screen_.drop_output();
    if (screen_.entered()) {
        screen_.take(last);
        render();
        send_all(screen_.unsent());
    }
    tty_give_back(last, screen_.mode());
}

bool ConsoleCore::render_latest() {
    screen_.drop_output();
    if (!screen_.due()) return false;
    render();
    return !screen_.unsent().empty();
}

void ConsoleCore::window_changed() {
    int rows, columns;
    window_size(&rows, &columns);
    screen_.window_changed(rows, columns);
}

void ConsoleCore::set_leave_status(int status) {
    leave_status_ = status;
    if (screen_.window().hint != NoticeHint::grow_to_answer || status >= 0)
        screen_.set_notice_hint(status >= 0 ? NoticeHint::can_leave : NoticeHint::plain);
}

void ConsoleCore::leave_if_asked() {
    const bool asked = std::any_of(keys_.begin(), keys_.end(), [](const PcKeystroke& k) {
        return k.ascii == ESC_KEY.ascii || k.ascii == CTRL_C_ASCII;
    });
    if (!asked) return;
    if (leave_status_ < 0) {
        screen_.set_notice_hint(NoticeHint::grow_to_answer);
        send_output();  // the notice anew, now: no frame may come while the window is small
        return;
    }
    // Nothing would be lost: the program ends as after its own normal end.
    finish(screen_.latest());
    std::exit(leave_status_);
}

void ConsoleCore::suspend_if_asked() {
    const auto is_ctrl_z = [](const PcKeystroke& k) { return k.ascii == CTRL_Z_ASCII; };
    if (!tty_can_suspend() || std::none_of(keys_.begin(), keys_.end(), is_ctrl_z)) return;
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), is_ctrl_z), keys_.end());
    tty_suspend();  // back here after fg, the screen drawn again (a continue event)
}

void ConsoleCore::settle_keys() {
    suspend_if_asked();
    if (!screen_.window().fits) leave_if_asked();
    console_settle_keys(keys_, screen_.window());
}

void ConsoleCore::render() {
    if (!screen_.entered()) tty_set_mode_sequences(screen_.leave_sequence(), screen_.enter_sequence());
    screen_.render();
}

// An update that this leaves unfinished (the terminal took too long) is ended on the way out.
void ConsoleCore::send_all(std::string_view data) {
    tty_note_update_cut(true);
    tty_note_update_cut(!tty_write_all(data.data(), data.size(), FINISH_FLUSH_TIMEOUT_MS));
}
