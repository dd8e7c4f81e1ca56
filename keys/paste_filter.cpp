#include "keys/paste_filter.h"

#include "pc/cp437.h"

namespace {

constexpr std::string_view PASTE_END = "\x1b[201~";
constexpr uint8_t ESC = 0x1B;

// The code page 437 bytes a paste may type: not the control range (its glyphs would arrive as
// Ctrl keys: 19h, the glyph ↓, is Ctrl-Y), not 7Fh (Ctrl-Backspace).
bool typable(int byte) { return (byte >= 0x20 && byte <= 0x7E) || byte >= 0x80; }

}  // namespace

void PasteFilter::begin() {
    *this = PasteFilter{};
    active_ = true;
}

void PasteFilter::feed(uint8_t byte, std::deque<PcKeystroke>& keys) {
    if (end_matched_ > 0 && byte == static_cast<uint8_t>(PASTE_END[end_matched_])) {
        if (++end_matched_ == PASTE_END.size()) *this = PasteFilter{};
        return;
    }
    // A broken-off end marker began with ESC, a control byte in the text: what of it came is
    // dropped, and this byte starts anew.
    end_matched_ = 0;
    if (byte == ESC) {
        utf8_left_ = 0;
        end_matched_ = 1;
        return;
    }
    text_byte(byte, keys);
}

void PasteFilter::text_byte(uint8_t byte, std::deque<PcKeystroke>& keys) {
    if (utf8_left_ > 0) {
        utf8_byte(byte, keys);
        return;
    }
    if (byte == '\r' || byte == '\n') {
        line_ended_ = true;
    } else if (byte < 0x80) {
        character(byte, keys);  // a control byte is dropped there
    } else {
        utf8_length_ = byte >= 0xC2 && byte <= 0xDF   ? 2
                       : byte >= 0xE0 && byte <= 0xEF ? 3
                       : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                      : 0;
        if (utf8_length_ == 0) return;  // not a lead byte: dropped
        code_point_ = byte & (0x7F >> utf8_length_);
        utf8_left_ = static_cast<uint8_t>(utf8_length_ - 1);
    }
}

void PasteFilter::utf8_byte(uint8_t byte, std::deque<PcKeystroke>& keys) {
    if ((byte & 0xC0) != 0x80) {  // the character broke off; the byte starts anew
        utf8_left_ = 0;
        text_byte(byte, keys);
        return;
    }
    code_point_ = code_point_ << 6 | (byte & 0x3F);
    if (--utf8_left_ > 0) return;
    static constexpr char32_t SHORTEST[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code_point_ >= SHORTEST[utf8_length_] && code_point_ <= 0x10FFFF &&
        (code_point_ < 0xD800 || code_point_ > 0xDFFF))
        character(code_point_, keys);
}

void PasteFilter::character(char32_t code_point, std::deque<PcKeystroke>& keys) {
    if (line_ended_ || delivered_ >= PASTE_CHARACTER_LIMIT) return;
    const int byte = code_point < 0x80 ? static_cast<int>(code_point) : cp437_from_unicode(code_point);
    if (!typable(byte)) return;
    keys.push_back(PcKeystroke{static_cast<uint8_t>(byte), 0x00});
    ++delivered_;
}
