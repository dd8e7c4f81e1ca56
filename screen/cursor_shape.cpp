// The cursor shape and the blink mode through the BIOS video services 01h and 1003h.
#include "screen/cursor_shape.h"

#include "pc/pc.h"

void screen_set_cursor_shape(TextScreen*, uint8_t start_line, uint8_t end_line) {
    pc_video_set_cursor_shape(start_line, end_line);
}

void screen_blink_off(TextScreen* s) {
    pc_video_set_blink(0);
    s->blink_on = 0;
}

void screen_blink_on(TextScreen* s) {
    pc_video_set_blink(1);
    s->blink_on = 1;
}
