// Bracketed paste: the terminal sends pasted text between ESC [ 200 ~ and ESC [ 201 ~, so that
// it can be told from typing. The filter hands on the text's first line as characters typed
// without a key of their own, each with scan code 0 (as the PC gives a character entered by its
// code with Alt and the keypad): an entry field types them, and the editor's command reads,
// which take only key presses, drop them. Nothing of a paste ever comes as a key: no line end
// (it would be Enter), no control byte, no escape sequence.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "pc/console.h"
#include "pc/pc.h"

// Switch bracketed paste on when the console takes the screen over, and off at every way out.
inline constexpr std::string_view BRACKETED_PASTE_ON = "\x1b[?2004h";
inline constexpr std::string_view BRACKETED_PASTE_OFF = "\x1b[?2004l";

// More than any entry field holds (85 characters), and no more than the keyboard holds: the rest
// of a longer paste is dropped here, at a count that does not depend on timing, so that a huge
// paste cannot fill memory with keystrokes, and a paste into an empty keyboard is never cut
// short by the keyboard's own bound in some other place each time.
inline constexpr int PASTE_CHARACTER_LIMIT = static_cast<int>(PC_KEYBOARD_CAPACITY);

class PasteFilter {
public:
    bool active() const { return active_; }
    // Pre: ESC [ 200 ~ has just been read.
    void begin();
    // One byte of the paste (Pre: active()); appends the character it completes, if any. The
    // paste ends with ESC [ 201 ~, and only there: a pause is no end.
    void feed(uint8_t byte, std::deque<PcKeystroke>& keys);

private:
    void text_byte(uint8_t byte, std::deque<PcKeystroke>& keys);
    void utf8_byte(uint8_t byte, std::deque<PcKeystroke>& keys);
    void character(char32_t code_point, std::deque<PcKeystroke>& keys);

    bool active_ = false;
    bool line_ended_ = false;  // the first CR or LF came: the rest is dropped
    int delivered_ = 0;
    uint8_t end_matched_ = 0;  // bytes of ESC [ 201 ~ seen so far
    // The UTF-8 character under way.
    char32_t code_point_ = 0;
    uint8_t utf8_left_ = 0, utf8_length_ = 0;
};
