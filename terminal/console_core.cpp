#include "terminal/console_core.h"

#include <algorithm>
#include <cstddef>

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
    note_frame_on_view();
    // The first frame goes out when the program first waits: a run that ends before that (an
    // error line at start-up) leaves the normal screen alone but for its last rows.
    if (screen_.entered()) send_output();
}

void ConsoleCore::read_input(std::deque<PcInput>& input, bool wait) {
    send_output();
    wait_once(NO_WAIT);
    while (wait && input_.empty() && !leave_asked_) wait_once(FOREVER);
    console_deliver_input(input_, input);
    // The keys typed before the request go first; then Esc, for as long as the program waits.
    if (wait && leave_asked_ && input.empty()) input.emplace_back(ESC_KEY);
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
    tty_give_back(on_view(last), screen_.mode());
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
    note_frame_on_view();
}

void ConsoleCore::set_can_leave(bool can_leave) {
    can_leave_ = can_leave;
    if (!can_leave && leave_asked_) {
        // A key typed before the request has changed something: leaving now would lose it, so
        // the notice says the window must grow, as for an Esc after a change.
        leave_asked_ = false;
        screen_.set_notice_hint(NoticeHint::grow_to_answer);
        return;
    }
    if (screen_.window().hint != NoticeHint::grow_to_answer || can_leave)
        screen_.set_notice_hint(can_leave ? NoticeHint::can_leave : NoticeHint::plain);
}

void ConsoleCore::take_leave_request() {
    const auto is_leave_key = [](const PcKeystroke& k) { return k.ascii == ESC_KEY.ascii || k.ascii == CTRL_C_ASCII; };
    if (std::none_of(keys_.begin(), keys_.end(), is_leave_key)) return;
    if (can_leave_) {
        leave_asked_ = true;  // the program ends by its own way out, as after its user's Esc
        return;
    }
    screen_.set_notice_hint(NoticeHint::grow_to_answer);
    send_output();  // the notice anew, now: no frame may come while the window is small
}

void ConsoleCore::suspend_if_asked() {
    const auto is_ctrl_z = [](const PcKeystroke& k) { return k.ascii == CTRL_Z_ASCII; };
    if (!tty_can_suspend() || std::none_of(keys_.begin(), keys_.end(), is_ctrl_z)) return;
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), is_ctrl_z), keys_.end());
    tty_suspend();  // back here after fg, the screen drawn again (a continue event)
}

void ConsoleCore::settle_keys() {
    suspend_if_asked();
    if (!screen_.window().fits) take_leave_request();
    console_settle_keys(keys_, 0, screen_.window());
    console_deliver_keys(keys_, input_);
    keys_.clear();  // beyond what the PC's input holds, as the BIOS drops them
}

void ConsoleCore::take_pointer(const PcPointer& report) {
    settle_keys();  // the keys before it go first
    // Only what was done to the frame on view: none while the notice stands in its place.
    if (screen_.window().fits && input_.size() < PC_KEYBOARD_CAPACITY) input_.emplace_back(report);
}

Frame ConsoleCore::on_view(const Frame& frame) const {
    return screen_.entered() && !screen_.window().fits ? Frame{} : frame;
}

void ConsoleCore::note_frame_on_view() { tty_note_frame(on_view(screen_.latest()), screen_.mode()); }

void ConsoleCore::render() {
    const bool entering = !screen_.entered();
    if (entering) tty_set_mode_sequences(screen_.leave_sequence(), screen_.enter_sequence());
    screen_.render();
    if (entering) note_frame_on_view();  // the notice may stand in the first frame's place
}

// An update that this leaves unfinished (the terminal took too long) is ended on the way out.
void ConsoleCore::send_all(std::string_view data) {
    tty_note_update_cut(true);
    tty_note_update_cut(!tty_write_all(data.data(), data.size(), FINISH_FLUSH_TIMEOUT_MS));
}
