// Paths and texts made safe to print: control characters and invalid UTF-8 escaped, and a
// path quoted as a word for the host's shell (platform/shell_syntax.h).
#include "data/printable.h"

#include <cstdint>
#include <cstdio>

#include "platform/shell_syntax.h"

namespace {

// The length of the valid UTF-8 sequence at the start of `text` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t utf8_length(std::string_view text, uint32_t* code_point) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    uint32_t value = 0, lowest = 0;
    if (lead < 0x80) return *code_point = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, lowest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, lowest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, lowest = 0x10000;
    else
        return 0;
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code_point = value;
    return length;
}

bool is_control(uint32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

void append_escaped(std::string* out, std::string_view bytes) {
    for (const char b : bytes) {
        char escape[8];
        // Without the uint8_t cast a signed char 9Bh would print as ffffff9b.
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<uint8_t>(b)));
        *out += escape;
    }
}

bool plain_in_a_shell(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_./-+:,@%=").find(c) != std::string_view::npos || static_cast<uint8_t>(c) >= 0x80;
}

}  // namespace

std::string printable_ascii(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) c = '?';
    }
    return shown;
}

std::string printable_text(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        uint32_t code_point = 0;
        size_t length = utf8_length(text, &code_point);
        // Only one byte is dropped, so decoding resumes at the very next one: C0 AF becomes two
        // escapes.
        if (length == 0) length = 1;  // one byte that begins no valid sequence
        const std::string_view unit = text.substr(0, length);
        if (length == 1 && code_point >= 0x80) code_point = 0x80;  // an invalid byte
        if (is_control(code_point) || (length == 1 && static_cast<uint8_t>(unit[0]) >= 0x80))
            append_escaped(&shown, unit);
        else
            shown += unit;
        text.remove_prefix(length);
    }
    return shown;
}

std::string shell_word(std::string_view path) {
    bool plain = !path.empty();
    for (const char c : path) plain = plain && plain_in_a_shell(c);
    if (plain) return printable_text(path);
    return printable_text(platform_shell_quoted(path));
}
