// A save that failed, in words on the cleared screen: the error line, what failed with the
// system's reason, and whether the file was left as it was; then a key, after which the
// editor's loop asks the question again, so that the operator can put the cause right (in
// another shell) and answer yes again, or leave. The table in memory keeps every edit.
#include <string>

#include "app/editor_internal.h"
#include "screen/markup.h"

namespace {

std::string capitalized(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// Pre: the screen is cleared. The error line takes rows 2 (and 3 when it fills row 2).
void show_failure(const EnemyFileError& error) {
    const EnemyFailureWords words = enemy_file_describe_failure(error, EnemyFailureWhen::save);
    editor_show_save_error(error);
    screen_goto(&g_screen, 1, 4);
    // The system's words, printed as they are: no colour codes taken from them.
    markup_printf(&g_screen, "  @0F@");
    screen_print(&g_screen, capitalized(words.step).c_str());
    if (!words.reason.empty()) {
        markup_printf(&g_screen, "@07@: ");
        screen_print(&g_screen, words.reason.c_str());
    }
    markup_printf(&g_screen, "@07@.");
    screen_goto(&g_screen, 1, 5);
    markup_printf(&g_screen, "  ");
    screen_print(&g_screen, (capitalized(words.state) + ".").c_str());
    screen_goto(&g_screen, 1, 7);
    markup_printf(&g_screen, "  @0F@Your changes are kept.@07@ Press any key for the question.");
}

}  // namespace

void editor_show_save_failure(const EnemyFileError& error) {
    show_failure(error);
    kbd_read_pressed(&g_screen);
}
