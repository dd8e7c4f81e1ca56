#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "keys/browser_keys.h"
#include "keys/paste_filter.h"
#include "pc/machine.h"
#include "raster/frame_pixels.h"
#include "web/screen_text.h"
#include "web/web_console.h"

namespace {

// The page's side (page.html): the canvas, the rows as text, a wait that a key press ends early.
// (The JavaScript inside EM_JS is no C++ to lay out.)
// clang-format off
// The pixels of the rectangle (x, y, width, height), row after row, to put on the canvas: a new
// picture's, or only its blinking cells' in a new phase.
EM_JS(void, page_show_pixels, (const uint8_t* rgba, int x, int y, int width, int height, int blinking), {
    Module.vesk.showPixels(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), x, y, width, height,
                           blinking !== 0);
});
EM_JS(void, page_show_text, (const char* text, int cursor_row, int cursor_column), {
    Module.vesk.showText(UTF8ToString(text), cursor_row, cursor_column);
});
EM_JS(double, page_ms_since_midnight, (), {
    const now = new Date();
    return now - new Date(now.getFullYear(), now.getMonth(), now.getDate());
});
// Waits `ms` (without end when infinite), or until a key press when `until_key`; the page's
// timer draws the blinking anew from `blink_ms` on (none when negative).
EM_ASYNC_JS(void, page_wait, (double ms, int until_key, double blink_ms), {
    await new Promise((resolve) => {
        const timer = isFinite(ms) ? setTimeout(resolve, ms) : null;
        if (blink_ms >= 0 && blink_ms < ms) Module.vesk.blinkAfter(blink_ms);
        if (until_key) Module.vesk.wakeOnKey = () => { clearTimeout(timer); resolve(); };
    });
    Module.vesk.blinkAfter(-1);
    Module.vesk.wakeOnKey = null;
});
EM_JS(void, page_wake, (), {
    if (Module.vesk.wakeOnKey) Module.vesk.wakeOnKey();
});
// clang-format on

std::vector<uint8_t>& pixels() {
    static std::vector<uint8_t> rgba(PIXEL_BYTES);
    return rgba;
}

// A rectangle of the picture, packed for the canvas.
std::vector<uint8_t>& rect_buffer() {
    static std::vector<uint8_t> rgba(PIXEL_BYTES);
    return rgba;
}

}  // namespace

WebConsole::WebConsole() : start_ms_(emscripten_get_now()) {
    midnight_offset_ns_ = static_cast<int64_t>(std::llround(page_ms_since_midnight() * 1e6)) - now_ns();
}

WebConsole::~WebConsole() { pc_machine_forget_console(this); }

int64_t WebConsole::now_ns() { return static_cast<int64_t>(std::llround((emscripten_get_now() - start_ms_) * 1e6)); }

int64_t WebConsole::midnight_offset_ns() { return midnight_offset_ns_; }

void WebConsole::draw(bool whole) {
    const int64_t now = now_ns();
    PixelRect changed{0, 0, PIXELS_WIDE, PIXELS_HIGH};
    // A change of phases changes only the blinking cells and the cursor's.
    if (whole)
        frame_to_pixels(frame_, blink_phases_at(now), pixels().data());
    else
        changed = frame_blink_to_pixels(frame_, blink_phases_at(now), pixels().data());
    put_pixels(changed, !whole);
    // A picture the blink phases leave alone is not drawn again until the next present.
    drawn_blink_at_ = frame_blinks(frame_) ? next_blink_change_ns(now) : INT64_MAX;
}

// Only the changed rectangle goes to the canvas: whole rows lie in the picture as they are.
void WebConsole::put_pixels(PixelRect changed, bool blinking) {
    if (changed.width <= 0) return;
    const uint8_t* rgba = pixels().data() + static_cast<size_t>(changed.y) * PIXELS_WIDE * 4;
    if (changed.width < PIXELS_WIDE) {
        rect_pixels(pixels().data(), changed, rect_buffer().data());
        rgba = rect_buffer().data();
    }
    page_show_pixels(rgba, changed.x, changed.y, changed.width, changed.height, blinking ? 1 : 0);
}

double WebConsole::ms_until_blink() {
    if (!drawn_once_ || drawn_blink_at_ == INT64_MAX) return -1;
    return std::max(static_cast<double>(drawn_blink_at_ - now_ns()) / 1e6, 0.0);
}

double WebConsole::blink() {
    if (drawn_once_ && now_ns() >= drawn_blink_at_) draw(false);
    return ms_until_blink();
}

void WebConsole::show_ended() {
    if (!drawn_once_) return;
    frame_.cursor_start = 0x20;  // hidden
    frame_to_pixels(frame_, BlinkPhases{}, pixels().data());
    put_pixels({0, 0, PIXELS_WIDE, PIXELS_HIGH}, false);
    page_show_text(frame_rows_text(frame_).c_str(), -1, -1);
    drawn_blink_at_ = INT64_MAX;
}

// Sleeps, the picture drawn in its new phase at each change of the blink phases meanwhile.
void WebConsole::sleep_ms(double ms, bool until_key) {
    blink();
    page_wait(std::max(ms, 0.0), until_key ? 1 : 0, ms_until_blink());
    blink();
}

void WebConsole::sleep_until_ns(int64_t deadline_ns) {
    // Even a deadline already passed gives the browser its turn once.
    do {
        sleep_ms(static_cast<double>(std::max<int64_t>(deadline_ns - now_ns(), 0)) / 1e6, false);
    } while (now_ns() < deadline_ns);
}

void WebConsole::present(const Frame& frame) {
    frame_ = frame;
    drawn_once_ = true;
    draw(true);
    const CursorPlace cursor = frame_cursor_place(frame_);
    page_show_text(frame_rows_text(frame_).c_str(), cursor.row, cursor.column);
}

void WebConsole::run_tasks() {
    while (!tasks_.empty()) {
        const std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
    }
}

void WebConsole::read_input(std::deque<PcInput>& input, bool wait) {
    for (;;) {
        if (wait) run_tasks();
        while (!pending_.empty() && input.size() < PC_KEYBOARD_CAPACITY) {
            input.push_back(pending_.front());
            pending_.pop_front();
        }
        if (!wait || !input.empty()) return;
        // Until a key or the page's work: the blinking needs no wake-up.
        key_wait_ = true;
        sleep_ms(INFINITY, true);
        key_wait_ = false;
    }
}

void WebConsole::pasted(std::string_view utf8) {
    PasteFilter paste;
    paste.begin();
    std::deque<PcKeystroke> typed;
    for (const char byte : utf8) paste.feed(static_cast<uint8_t>(byte), typed);
    for (const char byte : std::string_view("\x1b[201~")) paste.feed(static_cast<uint8_t>(byte), typed);
    for (const PcKeystroke& key : typed)
        if (pending_.size() < PC_KEYBOARD_CAPACITY) pending_.emplace_back(key);
    page_wake();
}

void WebConsole::take_reports(std::deque<PcPointer>& reports) {
    if (reports.empty()) return;
    for (const PcPointer& report : reports)
        if (pending_.size() < PC_KEYBOARD_CAPACITY) pending_.emplace_back(report);
    page_wake();
}

void WebConsole::pointer_event(const BrowserPointerEvent& event) {
    std::deque<PcPointer> reports;
    gestures_.pointer(event, reports);
    take_reports(reports);
}

void WebConsole::wheel_event(const BrowserWheelEvent& event) {
    std::deque<PcPointer> reports;
    gestures_.wheel(event, reports);
    take_reports(reports);
}

void WebConsole::run_soon(std::function<void()> task) {
    tasks_.push_back(std::move(task));
    page_wake();
}

bool WebConsole::key_pressed(std::string_view code, std::string_view key, unsigned modifiers) {
    const auto keystroke = pc_key_for_browser_event(browser_key_event(code, key, modifiers));
    if (!keystroke) return false;
    if (pending_.size() < PC_KEYBOARD_CAPACITY) pending_.emplace_back(*keystroke);
    page_wake();
    return true;
}
