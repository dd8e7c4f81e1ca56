// vesk-console-demo: drives the terminal console the way a program does, through the emulated
// PC and the text screen library, so that the end-to-end tests (and a person) can check what a
// real terminal shows: colours, code page 437 glyphs, a palette fade, the cursor shapes and the
// KeyCode of every key. The layout and the protocol are in console_demo_layout.h.
#include <array>
#include <cstdio>
#include <string>

#include "effects/palette.h"
#include "pc/machine.h"
#include "screen/cursor_shape.h"
#include "screen/keyboard.h"
#include "screen/markup.h"
#include "screen/pc_session.h"
#include "screen/text_screen.h"
#include "terminal/terminal_console.h"
#include "tests/e2e/console_demo_layout.h"

namespace {

struct KeyLog {
    std::array<uint16_t, demo::LOG_ROWS> keys{};  // the newest last
    int count = 0;
};

// screen_goto is 1-based; the layout is 0-based.
void go(int column, int row) {
    screen_goto(&g_screen, static_cast<uint8_t>(column + 1), static_cast<uint8_t>(row + 1));
}

void draw_colour_rows() {
    go(0, demo::FOREGROUND_ROW);
    markup_printf(&g_screen, "@07@COLOURS");
    go(demo::FOREGROUND_COLUMN, demo::FOREGROUND_ROW);
    markup_printf(&g_screen,
                  "@00@0@01@1@02@2@03@3@04@4@05@5@06@6@07@7"
                  "@08@8@09@9@0A@A@0B@B@0C@C@0D@D@0E@E@0F@F");
    go(demo::BACKGROUND_COLUMN, demo::BACKGROUND_ROW);
    markup_printf(&g_screen, "@0F@0@1F@1@2F@2@3F@3@4F@4@5F@5@6F@6@7F@7");
    go(demo::BLINK_COLUMN, demo::BACKGROUND_ROW);
    screen_set_attr(&g_screen, demo::BLINK_ATTRIBUTE);
    screen_store_char(&g_screen, 'B');
    screen_set_attr(&g_screen, 0x07);
    go(0, demo::WORDS_ROW);
    markup_printf(&g_screen, "@07@WORDS       @0A@green @0C@red @0E@yellow @09@blue");
}

void draw_bytes_row() {
    go(0, demo::BYTES_ROW);
    markup_printf(&g_screen, "@07@BYTES");
    go(demo::BYTES_COLUMN, demo::BYTES_ROW);
    screen_set_attr(&g_screen, 0x0F);
    for (uint8_t byte : demo::BYTES) screen_store_char(&g_screen, byte);
    screen_set_attr(&g_screen, 0x07);
}

void draw_screen() {
    screen_set_attr(&g_screen, 0x07);
    screen_clear(&g_screen);
    go(0, demo::TITLE_ROW);
    markup_printf(&g_screen, "@1F@ VESK console demo @1E@ the emulated PC on this terminal %24s", "");
    draw_colour_rows();
    draw_bytes_row();
    go(0, demo::HELP_ROW);
    markup_printf(&g_screen,
                  "@08@Each step waits for a key; then keys are echoed. "
                  "@0F@Ctrl-Q@08@ ends.");
}

void show_status(const char* text) {
    go(0, demo::STATUS_ROW);
    markup_printf(&g_screen, "@0F@%-40s", text);
}

// A step that shows a cursor shape at a column and waits for a key.
void cursor_step(const char* name, uint8_t start, uint8_t end, int column) {
    show_status(name);
    screen_set_cursor_shape(&g_screen, start, end);
    go(column, demo::CURSOR_ROW);
    kbd_read(&g_screen);
}

void fade_step() {
    show_status(demo::STEP_FADE);
    PaletteSnapshot snapshot;
    palette_read(&g_screen, &snapshot);
    palette_fade_to_black(&g_screen, &snapshot, 1);
    palette_write(&g_screen, &snapshot);
}

void draw_key_log(const KeyLog& log) {
    go(0, demo::COUNT_ROW);
    markup_printf(&g_screen, "@07@KEYS %05d", log.count);
    int shown = log.count < demo::LOG_ROWS ? log.count : demo::LOG_ROWS;
    for (int i = 0; i < demo::LOG_ROWS; ++i) {
        go(0, demo::LOG_TOP + i);
        int age = demo::LOG_ROWS - 1 - i;  // 0 on the last row
        if (age < shown)
            markup_printf(&g_screen, "@0B@KEY %04X", log.keys[i]);
        else
            markup_printf(&g_screen, "%8s", "");
    }
}

void echo_keys() {
    KeyLog log;
    show_status(demo::STEP_READY);
    screen_set_cursor_shape(&g_screen, 7, 8);
    for (;;) {
        draw_key_log(log);
        go(demo::UNDERLINE_COLUMN, demo::CURSOR_ROW);
        KeyCode key = kbd_read(&g_screen);
        if (key == demo::END_KEY) return;
        for (int i = 0; i + 1 < demo::LOG_ROWS; ++i) log.keys[i] = log.keys[i + 1];
        log.keys[demo::LOG_ROWS - 1] = key;
        ++log.count;
    }
}

void end_screen() {
    screen_set_attr(&g_screen, 0x07);
    screen_clear(&g_screen);
    markup_printf(&g_screen, "%s\n", demo::ENDED_TEXT);
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<TerminalConsole> console = TerminalConsole::open(&error);
    if (!console) {
        std::fprintf(stderr, "vesk-console-demo: %s\n", error.c_str());
        return 2;
    }
    {
        const PcSession session(console.get());
        draw_screen();
        cursor_step(demo::STEP_UNDERLINE, 7, 8, demo::UNDERLINE_COLUMN);
        cursor_step(demo::STEP_BLOCK, 1, 8, demo::BLOCK_COLUMN);
        cursor_step(demo::STEP_HIDDEN, 3, 0, demo::HIDDEN_COLUMN);
        fade_step();
        echo_keys();
        end_screen();
    }
    console->finish(pc_current_frame());
    return 0;
}
