// Keys through the BIOS keyboard services.
#include "screen/keyboard.h"

#include "pc/pc.h"
#include "pc/us_keyboard.h"

namespace {

uint8_t upper_case(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

}  // namespace

KeyCode kbd_read(TextScreen*) { return keycode_of(pc_kbd_read()); }

KeyCode kbd_read_pressed(TextScreen*) {
    for (;;) {
        const PcKeystroke key = pc_kbd_read();
        if (key.ascii == 0 || key.scan != 0) return keycode_of(key);
    }
}

KeyCode kbd_read_echo(TextScreen* s) {
    const KeyCode key = kbd_read(s);
    // An extended key echoes its scan code as a character, the low byte of the KeyCode.
    screen_put_char(s, static_cast<uint8_t>(key & 0xFF));
    return key;
}

int kbd_key_waiting(TextScreen*) { return pc_kbd_check(nullptr) ? 1 : 0; }

int kbd_yes_no(TextScreen* s, uint16_t default_answer) {
    for (;;) {
        // Only the low byte counts, so an extended key whose scan code is 59h, 4Eh or 0Dh
        // answers like Y, N or Enter (Shift-F6, 159h, is a Y).
        const uint8_t c = upper_case(static_cast<uint8_t>(kbd_read(s) & 0xFF));
        if (c == 'Y') return 1;
        if (c == 'N') return 0;
        if (c == KEY_ENTER) return default_answer == 1 ? 1 : 0;
    }
}
