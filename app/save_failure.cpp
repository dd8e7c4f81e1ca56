// A save that failed, in words on the cleared screen: the error line, what failed with the
// system's reason, and whether the file was left as it was; then a key, after which the
// editor's loop asks the question again, so that the operator can put the cause right (in
// another shell) and answer yes again, or leave. The table in memory keeps every edit.
#include <cstdint>
#include <string>

#include "app/file_errors.h"
#include "app/save_failure.h"
#include "screen/keyboard.h"
#include "screen/markup.h"
#include "screen/pointer_map.h"

namespace {

std::string capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Where the failure's words go: from column 3, no further than column 78, row by row.
struct WrappedText {
    uint8_t row;
    int column = 3;
};
constexpr int TEXT_FIRST_COLUMN = 3;
constexpr int TEXT_LAST_COLUMN = 78;

// Prints `text` where `at` says, a word at a time, going on at the next row where a word would
// pass the last column (a word longer than a row, such as a long path, in pieces).
void print_wrapped(const std::string& text, WrappedText* at) {
    screen_goto(&g_screen, static_cast<uint8_t>(at->column), at->row);
    size_t from = 0;
    while (from < text.size()) {
        size_t to = text.find(' ', from);
        to = to == std::string::npos ? text.size() : to + 1;
        const int room = TEXT_LAST_COLUMN + 1 - at->column;
        const int width = static_cast<int>(to - from) - (text[to - 1] == ' ' ? 1 : 0);
        if (width > room) {
            if (at->column > TEXT_FIRST_COLUMN && width <= TEXT_LAST_COLUMN + 1 - TEXT_FIRST_COLUMN) {
                ++at->row;  // the word goes whole on the next row
            } else {
                screen_print(&g_screen, text.substr(from, static_cast<size_t>(room)).c_str());
                from += static_cast<size_t>(room);
                ++at->row;
            }
            at->column = TEXT_FIRST_COLUMN;
            screen_goto(&g_screen, static_cast<uint8_t>(at->column), at->row);
            continue;
        }
        screen_print(&g_screen, text.substr(from, to - from).c_str());
        at->column += static_cast<int>(to - from);
        from = to;
    }
}

// Pre: the screen is cleared. The error line takes rows 2 (and 3 when it fills row 2); the
// words of what failed go from row 4 on, as many rows as they take.
void show_failure(const EnemyFileError& error, const std::string& journal) {
    const EnemyFailureWords words = enemy_file_describe_failure(error, EnemyFailureWhen::save, journal);
    editor_show_save_error(error);
    screen_goto(&g_screen, 1, 4);
    // The system's words, printed as they are: no colour codes taken from them.
    markup_printf(&g_screen, "  @0F@");
    WrappedText at{4};
    print_wrapped(capitalized(words.step), &at);
    if (!words.reason.empty()) {
        markup_printf(&g_screen, "@07@");
        print_wrapped(": " + words.reason, &at);
    }
    markup_printf(&g_screen, "@07@");
    print_wrapped(".", &at);
    at = {static_cast<uint8_t>(at.row + 1)};
    print_wrapped(capitalized(words.state) + ".", &at);
    screen_goto(&g_screen, 1, static_cast<uint8_t>(at.row + 2));
    markup_printf(&g_screen, "  @0F@Your changes are kept.@07@ Press any key for the question.");
}

}  // namespace

void editor_show_save_failure(const EnemyFileError& error, const std::string& journal) {
    show_failure(error, journal);
    const PointerScope pointing(pointer_any_click(KEY_ENTER));  // any click goes on, as a key
    kbd_read_pressed(&g_screen);
}
