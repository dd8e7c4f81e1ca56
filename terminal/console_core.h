// What the POSIX terminal console and the Windows console do alike, on the terminal of tty.h:
// the Console calls, in terms of a transport and a wait that each console supplies. A frame
// presented is kept (ConsoleScreen) and goes out once the program first waits, and from then on
// as soon as the terminal has taken what went before; the keys read are kept until the PC takes
// them; at the end what is pending goes out, then the last frame, and the terminal is given back.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "pc/console.h"
#include "terminal/colour_match.h"
#include "terminal/console_screen.h"
#include "terminal/terminal_console.h"

class ConsoleCore : public TerminalConsole {
public:
    // Finishes with the latest frame, unless finish() came first. (finish() uses nothing of the
    // console built on this one, which is gone by then.)
    ~ConsoleCore() override;

    void sleep_until_ns(int64_t deadline_ns) final;
    void present(const Frame& frame) final;
    void read_input(std::deque<PcInput>& input, bool wait) final;
    void finish(const Frame& last) final;
    void set_can_leave(bool can_leave) final;
    void use_mouse(bool mouse) override { screen_.use_mouse(mouse); }

protected:
    // The deadlines of wait_once() that are not a time.
    static constexpr int64_t NO_WAIT = -1;  // serve what is there, waiting for nothing
    static constexpr int64_t FOREVER = INT64_MAX;

    // Pre: the terminal is open (tty_open).
    ConsoleCore(ColourMode mode, bool linux_console);

    // One round of waiting until `deadline_ns` (or not at all, or for ever) for what the terminal
    // has for the console, and serving whatever came: keys go to keys(), then settle_keys().
    virtual void wait_once(int64_t deadline_ns) = 0;
    // Sends what output the transport can, rendering the latest frame (render_latest) whenever
    // all before it has gone.
    virtual void send_output() = 0;

    // Pre: the output has all gone. Renders the latest frame when it is due: true when that gave
    // output to send.
    bool render_latest();
    // The terminal's window has changed, or its screen was lost: the frame goes out again whole.
    void window_changed();
    // Pre: keys have just been added to keys(). Drops those of them that are not to be kept:
    // the keys that came while the window was too small (those kept before stay).
    void settle_keys();

    ConsoleScreen& screen() { return screen_; }
    // The keys and pointer reports read, in order.
    std::deque<PcInput>& keys() { return keys_; }

private:
    // Renders the latest frame, handing the terminal the mode sequences before the first.
    void render();
    // Output that must all go before the terminal is given back.
    void send_all(std::string_view data);

    // Pre: the window is too small. Esc or Ctrl-C among the keys just read asks to leave: the
    // program is handed Esc when it may leave, else the notice says the window must grow first.
    void take_leave_request();
    // Ctrl-Z among the keys just read suspends the program, as a shell's job control does
    // (POSIX).
    void suspend_if_asked();
    // The first of the keys that came since settle_keys() last kept them.
    std::deque<PcInput>::iterator arrived_keys();
    // What of `frame` its user sees: all of it, but nothing once the notice stands in its place
    // (the frame was never shown, and must not be left behind on the normal screen).
    Frame on_view(const Frame& frame) const;
    // The frame on view, for a way out that does not pass through finish().
    void note_frame_on_view();

    ConsoleScreen screen_;
    std::deque<PcInput> keys_;
    size_t settled_keys_ = 0;   // the keys of keys_ that settle_keys() has kept; those after came since
    bool can_leave_ = false;    // the program may end at once on its user's Esc
    bool leave_asked_ = false;  // and its user has asked to, at the notice
    bool finished_ = false;
};
