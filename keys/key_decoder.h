// Terminal input bytes to PC keystrokes: a state machine fed with whatever the terminal sent
// (in any splits) that gives the keystrokes a PC keyboard gives for the same keys.
//
// It knows the sequences of xterm, VTE, kitty (legacy and its keyboard protocol), tmux and
// screen, the Linux console, rxvt and Windows Terminal. A sequence it does not know is dropped
// whole, never typed as text. ESC alone is ambiguous until the next byte: the caller calls
// timeout() once nothing more has arrived for a short while, and a lone ESC is then the Esc key.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>

#include "keys/paste_filter.h"
#include "pc/pc.h"

// Answers to the terminal queries sent at start-up, which never count as keys.
struct TerminalReplies {
    bool kitty_flags = false;              // CSI ? flags u: the kitty keyboard protocol is there
    bool device_attributes = false;        // CSI ? ... c: the primary device attributes
    bool kitty_before_attributes = false;  // the flags came first, as the protocol has them
};

class KeyDecoder {
public:
    // Decodes `bytes`, appending every keystroke completed to `keys`.
    void feed(std::string_view bytes, std::deque<PcKeystroke>& keys);
    // Nothing more came within the timeout: a lone ESC becomes Esc, ESC O becomes Alt-O, and an
    // unfinished sequence or character is dropped.
    void timeout(std::deque<PcKeystroke>& keys);
    // True while bytes wait for more to make sense of them (then timeout() is due after a pause).
    bool waiting() const { return state_ != State::Ground; }
    // True between ESC [ 200 ~ and ESC [ 201 ~: the bytes are pasted text (paste_filter.h).
    bool pasting() const { return paste_.active(); }

    const TerminalReplies& replies() const { return replies_; }

private:
    enum class State : uint8_t { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

    void feed_byte(uint8_t byte, std::deque<PcKeystroke>& keys);
    void ground(uint8_t byte, std::deque<PcKeystroke>& keys);
    void escape(uint8_t byte, std::deque<PcKeystroke>& keys);
    bool collect(uint8_t byte);  // a parameter or intermediate byte of a sequence
    void utf8(uint8_t byte, std::deque<PcKeystroke>& keys);
    void start_utf8(uint8_t lead, bool after_escape);
    void finish_csi(uint8_t final_byte, std::deque<PcKeystroke>& keys);
    void finish_ss3(uint8_t final_byte, std::deque<PcKeystroke>& keys);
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

    TerminalReplies replies_;
    PasteFilter paste_;
};
