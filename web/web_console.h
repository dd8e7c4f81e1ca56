// The web page's console: the emulated PC drawn on the page's canvas as a VGA draws text, its
// rows also kept as text, the browser's keys typed at it and the browser's clock as its time.
// Every wait gives the browser its turn (emscripten's Asyncify), so the page never spins; while
// the program waits, the page's own timer redraws the blinking cells, so an idle editor is never
// woken.
#pragma once

#include <deque>
#include <functional>
#include <string_view>

#include "keys/browser_pointer.h"
#include "pc/console.h"
#include "raster/frame_pixels.h"

class WebConsole final : public Console {
public:
    WebConsole();
    ~WebConsole() override;

    int64_t now_ns() override;
    int64_t midnight_offset_ns() override;
    void sleep_until_ns(int64_t deadline_ns) override;
    void present(const Frame& frame) override;
    void read_input(std::deque<PcInput>& input, bool wait) override;

    // A key press from the page, its modifiers as the page's bits (WEB_KEY_*). True when it is a
    // PC keystroke, which the page then keeps from the browser; keys beyond the keyboard
    // buffer's room are dropped.
    bool key_pressed(std::string_view code, std::string_view key, unsigned modifiers);
    // A pointer event of the screen's canvas, and a turn of the wheel over it: the reports they
    // make (a click, the wheel) go to the program in order with the keys, and are never typed.
    void pointer_event(const BrowserPointerEvent& event);
    void wheel_event(const BrowserWheelEvent& event);
    // Text pasted into the page (UTF-8): its first line typed as the terminal's bracketed paste
    // types it, characters without keys of their own, which only an entry field takes.
    void pasted(std::string_view utf8);
    // Work the page hands the program, run where the program next waits for a key: in its own
    // course, where it may wait and draw. (A call from the page while the program waits
    // must not wait itself: the wait it would start is the program's one.)
    void run_soon(std::function<void()> task);
    // Whether the program waits for a key now, rather than for a time (an animation's step, a
    // retrace) or not at all.
    bool waits_for_key() const { return key_wait_; }
    // Whether work handed over by run_soon is still waiting to be run.
    bool has_tasks() const { return !tasks_.empty(); }
    // While the program waits: the picture drawn anew if the blink phases changed since it was
    // drawn (the page's timer calls this, so that a wait needs no wake-up of the program). The
    // ms until the next change, or -1 when the picture does not blink.
    double blink();
    // Once the program has ended: its last picture without the cursor, which blinks no more.
    void show_ended();

private:
    void draw(bool whole);  // else only what a change of the blink phases changes
    void put_pixels(PixelRect changed, bool blinking);
    double ms_until_blink();
    void sleep_ms(double ms, bool until_key);
    void run_tasks();
    void take_reports(std::deque<PcPointer>& reports);

    Frame frame_{};
    bool drawn_once_ = false;
    bool key_wait_ = false;
    int64_t drawn_blink_at_ = -1;  // when the picture drawn last changes with the blink phases
    std::deque<PcInput> pending_;  // keys and pointer reports the program has not read yet
    BrowserPointerGestures gestures_;
    std::deque<std::function<void()>> tasks_;
    double start_ms_ = 0;
    int64_t midnight_offset_ns_ = 0;
};
