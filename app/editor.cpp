// The run of the editor: build the boxes, load the table, loop over the main screen, then
// clear the screen, save when the operator said so, and give everything back.
#include "app/editor.h"

#include <memory>

#include "app/editor_internal.h"
#include "screen/cursor_shape.h"
#include "screen/text_screen.h"

namespace {

int exit_status_for_error(const EnemyFileError& error) {
    return error.line == ENEMY_FILE_DATA_ERROR ? EXIT_INCOMPLETE : EXIT_NORMAL;
}

}  // namespace

void editor_clear_screen(EditorState* s) {
    if (!s->effects) {
        screen_clear(&g_screen);
        return;
    }
    palette_read(&g_screen, &s->palette_snapshot);
    palette_fade_to_black(&g_screen, &s->palette_snapshot, 1);
    screen_clear(&g_screen);
    palette_write(&g_screen, &s->palette_snapshot);  // the cleared screen in its normal colours
}

int editor_start(EditorState* s, int argc, char** argv) {
    editor_build_boxes(s);
    const EnemyFileError opened = enemy_file_open(s->table_path, &s->file);
    if (opened.failed()) {  // the error line stands where the program found the cursor
        editor_show_load_error(opened);
        editor_destroy_boxes(s);
        return EXIT_NORMAL;
    }
    s->effects = !editor_option_no_effects(argc, argv);
    screen_set_colors(&g_screen, 0, 7);
    editor_hide_cursor();
    editor_clear_screen(s);
    const EnemyFileError read = enemy_file_read_table(&s->file, &s->table);
    if (read.failed()) {
        editor_show_load_error(read);
        editor_show_cursor();
        editor_destroy_boxes(s);
        enemy_file_close(&s->file);
        return EXIT_INCOMPLETE;
    }
    enemy_file_terminate_texts(&s->table);
    editor_show_cursor();
    editor_set_spfx_text(s);
    editor_show_start_notice(s);
    return EDITOR_RUNNING;
}

void editor_handle_key(EditorState* s, KeyCode key) {
    if (key == KEY_ESC) {
        if (s->modified)
            editor_exit_question(s);
        else
            s->done = true;
    } else if (key == 'S' || key == 's') {
        editor_toggle_effects(s);
    } else if (key >= '1' && key <= '7') {
        editor_run_command(s, key);
    } else {
        editor_navigate(s, key);
    }
}

void editor_step(EditorState* s) {
    editor_draw_main_screen(s);
    editor_handle_key(s, editor_wait_command_key());
}

int editor_finish(EditorState* s) {
    // The status of the last save that failed, when the operator then left without saving.
    int status = EXIT_NORMAL;
    for (;;) {
        screen_set_colors(&g_screen, 0, 7);
        editor_clear_screen(s);
        if (!s->save_choice) break;
        const EnemyFileError saved = enemy_file_save(&s->file, &s->table, s->save_mode);
        if (!saved.failed()) {
            status = EXIT_NORMAL;
            break;
        }
        status = exit_status_for_error(saved);
        editor_ask_after_failed_save(s, saved);
        if (!s->done) return EDITOR_RUNNING;
    }
    editor_destroy_boxes(s);
    enemy_file_close(&s->file);
    return status;
}

int editor_run(int argc, char** argv) {
    // The state holds the whole table (31 KB): it lives on the heap, not on the stack.
    auto state = std::make_unique<EditorState>();
    const int start = editor_start(state.get(), argc, argv);
    if (start != EDITOR_RUNNING) return start;
    int status = EDITOR_RUNNING;
    while (status == EDITOR_RUNNING) {
        while (!state->done) editor_step(state.get());
        status = editor_finish(state.get());
    }
    return status;
}
