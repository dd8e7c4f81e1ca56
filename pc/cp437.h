// Code page 437, the PC text display's character set: every byte value 00h-FFh is a glyph. What
// shows the PC's text as text (the terminal console, the page's screen text, vesk-table's
// exports) takes each glyph as UTF-8, so no byte of displayed data ever reaches a terminal as a
// control character; typed UTF-8 characters come back to their byte.
#pragma once

#include <cstdint>
#include <string_view>

// The Unicode character that byte `byte` shows as (00h as a space, FFh as a no-break space).
char32_t cp437_to_unicode(uint8_t byte);

// What a terminal is sent for `byte`: its glyph as UTF-8, 1 to 3 bytes, never a control
// character. The three blanks (00h, 20h, FFh) are all sent as a plain space.
std::string_view cp437_display_utf8(uint8_t byte);

// True for the bytes that show as an empty cell: 00h, 20h and FFh.
constexpr bool cp437_is_blank(uint8_t byte) { return byte == 0x00 || byte == 0x20 || byte == 0xFF; }

// The byte whose glyph is `code_point`, or -1 when code page 437 has none. A space gives 20h.
int cp437_from_unicode(char32_t code_point);
