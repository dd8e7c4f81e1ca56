// The PC services the text screen library and the palette effects run on.
//
// One function per service, mirroring the PC's own interfaces:
//   colour text memory  pages 0-3 at B800h, B900h, BA00h, BB00h (4096 bytes apart, 4000 used)
//   video 01h           set cursor shape (CH start line, CL end line)
//   video 02h           set cursor position (page, row, column, 0-based)
//   video 03h           read cursor position and shape of a page
//   video 05h           select the active display page
//   video 1003h         attribute bit 7: blink (1) or bright background (0)
//   keyboard 00h        wait for a keystroke and take it (ASCII byte, scan code)
//   keyboard 01h        check for a keystroke; it stays in the buffer
//   keyboard 05h        store a keystroke in the buffer, as if typed
//   0040h:006Ch         the BIOS tick count since midnight, 1193182/65536 ticks a second
//   port 3DAh           input status 1: bit 3 set during vertical retrace
//   ports 3C7h/3C8h     DAC read index / write index
//   port 3C9h           DAC data: red, green, blue (6 bits each), then the next register
//
// The mouse driver's service (interrupt 33h) is in pointer.h. Behind these stands one emulated
// machine (machine.h), shown on a console (console.h).
#pragma once

#include <cstdint>

inline constexpr int PC_PAGE_COUNT = 4;
inline constexpr int PC_PAGE_STRIDE = 4096;
inline constexpr int PC_TEXT_MEMORY_BYTES = PC_PAGE_COUNT * PC_PAGE_STRIDE;

inline constexpr uint16_t PORT_DAC_READ_INDEX = 0x3C7;
inline constexpr uint16_t PORT_DAC_WRITE_INDEX = 0x3C8;
inline constexpr uint16_t PORT_DAC_DATA = 0x3C9;
inline constexpr uint16_t PORT_INPUT_STATUS = 0x3DA;
inline constexpr uint8_t STATUS_VERTICAL_RETRACE = 0x08;

// The first byte of text page 0 to 3 (B800h + page * 100h, offset 0).
uint8_t* pc_text_page(int page);

// Video services (interrupt 10h).
void pc_video_set_cursor_shape(uint8_t start_line, uint8_t end_line);       // 01h
void pc_video_set_cursor_position(uint8_t page, uint8_t row, uint8_t col);  // 02h

struct PcCursorInfo {
    uint8_t row, column;           // 0-based
    uint8_t start_line, end_line;  // the shape, as last set
};
PcCursorInfo pc_video_read_cursor(uint8_t page);  // 03h
void pc_video_select_page(uint8_t page);          // 05h
void pc_video_set_blink(uint8_t blink);           // 1003h, BL

// Keyboard services (interrupt 16h).
struct PcKeystroke {
    uint8_t ascii;
    uint8_t scan;
    bool operator==(const PcKeystroke&) const = default;
};
PcKeystroke pc_kbd_read();            // 00h: waits
bool pc_kbd_check(PcKeystroke* key);  // 01h: true when a key waits; it stays
bool pc_kbd_store(PcKeystroke key);   // 05h: false, and nothing stored, when the buffer is full

// The 32-bit tick count at 0040h:006Ch. It goes back to 0 at midnight, after TICKS_PER_DAY.
uint32_t pc_timer_ticks();

// Not a PC service: whether the program may end at once on its user's Esc, which tells the
// console what to do with Esc while it cannot show the screen (Console::set_can_leave).
void pc_set_can_leave(bool can_leave);
inline constexpr int64_t TICKS_PER_DAY = 0x1800B0;  // 1573040

// Port I/O.
uint8_t pc_in(uint16_t port);
void pc_out(uint16_t port, uint8_t value);
