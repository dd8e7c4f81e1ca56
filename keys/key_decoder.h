// Terminal input bytes to PC keystrokes: a state machine fed with whatever the terminal sent
// (in any splits) that gives the keystrokes a PC keyboard gives for the same keys.
//
// It knows the sequences of xterm, VTE, kitty (legacy and its keyboard protocol), tmux and
// screen, the Linux console, rxvt and Windows Terminal. A sequence it does not know is dropped
// whole, never typed as text. ESC alone is ambiguous until the next byte: the caller calls
// timeout() once nothing more has arrived for a short while, and a lone ESC is then the Esc key.
//
// The mouse, once the terminal is asked to report it (CSI ? 1000 h, CSI ? 1006 h), comes as
// CSI < b ; x ; y M for a press and m for a release: a press of the first button is a click,
// buttons 64 and 65 the wheel up and down, 66 and 67 the horizontal wheel (as a wheel with
// Shift, left as up), bit 4 Shift; motion (bit 5), releases and the other buttons report
// nothing. The cell is the terminal's less the frame's origin in it; a cell outside the 80x25
// frame, or any report while the frame is not shown, is dropped. The legacy CSI M b x y is
// read whole and dropped. No report is ever typed as text.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "keys/paste_filter.h"
#include "pc/pc.h"
#include "pc/pointer.h"

// Answers to the terminal queries sent at start-up, which never count as keys.
struct TerminalReplies {
    bool kitty_flags = false;              // CSI ? flags u: the kitty keyboard protocol is there
    bool device_attributes = false;        // CSI ? ... c: the primary device attributes
    bool kitty_before_attributes = false;  // the flags came first, as the protocol has them
};

// Where the decoder puts what it completes: keystrokes alone (pointer reports are dropped), or
// keystrokes and pointer reports in the order they came.
class KeySink {
public:
    explicit KeySink(std::deque<PcKeystroke>& keys) : keys_(&keys) {}
    explicit KeySink(std::deque<PcInput>& input) : input_(&input) {}
    void push_back(PcKeystroke key) {
        if (keys_ != nullptr)
            keys_->push_back(key);
        else
            input_->emplace_back(key);
    }
    void pointer(const PcPointer& report) {
        if (input_ != nullptr) input_->emplace_back(report);
    }

private:
    std::deque<PcKeystroke>* keys_ = nullptr;
    std::deque<PcInput>* input_ = nullptr;
};

// Where the 80x25 frame stands in the terminal's window: its top left cell, 0-based, and
// whether it is shown at all (not while a notice stands in its place).
struct PointerOrigin {
    int column = 0, row = 0;
    bool shown = true;
};

class KeyDecoder {
public:
    // Decodes `bytes`, appending every keystroke completed to `keys`.
    void feed(std::string_view bytes, std::deque<PcKeystroke>& keys);
    // The same, with the pointer's reports among the keystrokes.
    void feed(std::string_view bytes, std::deque<PcInput>& input);
    // Nothing more came within the timeout: a lone ESC becomes Esc, ESC O becomes Alt-O, and an
    // unfinished sequence or character is dropped.
    void timeout(std::deque<PcKeystroke>& keys);
    void timeout(std::deque<PcInput>& input);
    // Where the frame stands for the pointer's reports from now on.
    void set_pointer_origin(PointerOrigin origin) { origin_ = origin; }
    // True while bytes wait for more to make sense of them (then timeout() is due after a pause).
    bool waiting() const { return state_ != State::Ground; }
    // True between ESC [ 200 ~ and ESC [ 201 ~: the bytes are pasted text (paste_filter.h).
    bool pasting() const { return paste_.active(); }

    const TerminalReplies& replies() const { return replies_; }

private:
    enum class State : uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8, X10Mouse };

    void feed_byte(uint8_t byte, KeySink& keys);
    void ground(uint8_t byte, KeySink& keys);
    void escape(uint8_t byte, KeySink& keys);
    bool collect(uint8_t byte);  // a parameter or intermediate byte of a sequence
    void utf8(uint8_t byte, KeySink& keys);
    void start_utf8(uint8_t lead, bool after_escape);
    void finish_csi(uint8_t final_byte, KeySink& keys);
    void finish_ss3(uint8_t final_byte, KeySink& keys);
    // Pre: CSI < button ; column ; row M has just ended (1-based column and row).
    void sgr_mouse_press(int button, int column, int row, KeySink& keys) const;
    void feed_all(std::string_view bytes, KeySink& keys);
    void timeout_into(KeySink& keys);
    void reset();

    State state_ = State::Ground;
    // The parameter and intermediate bytes of the sequence under way.
    std::array<char, 40> params_{};
    uint8_t param_count_ = 0;
    bool overflow_ = false;
    // The UTF-8 character under way.
    uint32_t code_point_ = 0;
    uint8_t utf8_left_ = 0, utf8_length_ = 0;
    bool utf8_after_escape_ = false;

    uint8_t x10_left_ = 0;  // the legacy mouse report's bytes still to come

    TerminalReplies replies_;
    PointerOrigin origin_;
    // A paste's keys on their way into a sink of input.
    std::deque<PcKeystroke> pasted_;
    PasteFilter paste_;
};
