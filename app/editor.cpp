// The run of the editor: build the boxes, load the table, loop over the main screen, then
// clear the screen, carry out the answer on the way out, and give everything back. The answer
// loop is editor_finish: it saves as the answer says and, after a save that failed, shows the
// failure and asks again, until the answer is carried out or is to go back to the monsters.
#include "app/editor.h"

#include <memory>

#include "app/blank_screen.h"
#include "app/boxes_and_cursor.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/exit_box.h"
#include "app/file_errors.h"
#include "app/help_box.h"
#include "app/main_screen.h"
#include "app/navigation.h"
#include "app/save_failure.h"
#include "app/start_notice.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/cursor_shape.h"
#include "screen/pointer_map.h"
#include "screen/text_screen.h"

namespace {

// Clears the screen, behind a fade to black when the effects are on.
void clear_screen(EditorState* s) {
    if (!s->effects) {
        screen_clear(&g_screen);
        return;
    }
    palette_read(&g_screen, &s->palette_snapshot);
    // A screen with nothing to see looks the same all through a fade: the wait is skipped. So
    // it is at the start in a terminal, where the display shows only its power-on blank.
    if (editor_screen_shows_nothing(s->palette_snapshot)) {
        screen_clear(&g_screen);
        return;
    }
    palette_fade_to_black(&g_screen, &s->palette_snapshot, 1);
    screen_clear(&g_screen);
    palette_write(&g_screen, &s->palette_snapshot);  // the cleared screen in its normal colours
}

// Esc (or Ctrl-C), F1, S/s, a field's key and the navigation keys.
void handle_key(EditorState* s, KeyCode key) {
    if (key == KEY_ESC || key == KEY_CTRL_C) {  // Ctrl-C leaves as Esc does, asking first
        s->exit_answer = s->modified ? editor_ask_before_leaving(s) : ExitAnswer::leave;
    } else if (key == KEY_F1) {
        editor_show_help(s);
    } else if (key == 'S' || key == 's') {
        editor_toggle_effects(s);
    } else if (enemy_field_for_key(key) != nullptr) {
        editor_run_command(s, key);
    } else {
        editor_navigate(s, key);
    }
}

int exit_status_for_error(const EnemyFileError& error) { return enemy_file_exit_status(error, EXIT_NORMAL); }

void note_outcome(EditorState* s, TableOutcome outcome, const EnemyFileError& error = {}) {
    s->outcome.table = outcome;
    s->outcome.error = error;
}

// The status of a run that ends here: the last failed save's when no save succeeded after it
// (the operator then left without saving), else the normal end.
int exit_status_for_outcome(const EditorOutcome& outcome) {
    return outcome.table == TableOutcome::save_failed ? exit_status_for_error(outcome.error) : EXIT_NORMAL;
}

bool answer_saves(ExitAnswer answer) { return answer == ExitAnswer::save || answer == ExitAnswer::overwrite; }

EnemySaveMode save_mode_for(ExitAnswer answer) {
    return answer == ExitAnswer::overwrite ? EnemySaveMode::overwrite : EnemySaveMode::checked;
}

// Saves the table as the answer says and notes the result in the outcome. A failure stays
// there until a later save succeeds: it is what the run ends with when the operator leaves
// without saving, now or after going back to the monsters.
EnemyFileError save_table(EditorState* s) {
    const EnemyFileError saved = enemy_file_save(&s->file, &s->table, save_mode_for(s->exit_answer));
    if (saved.failed()) {
        note_outcome(s, TableOutcome::save_failed, saved);
        s->outcome.journal = s->file.failed_journal;
        return saved;
    }
    note_outcome(s, TableOutcome::saved);
    if (const std::string note = enemy_file_save_note(s->file); !note.empty()) s->outcome.notes.push_back(note);
    return saved;
}

// After a save that failed, on the cleared screen: the failure in words and a key (a file
// changed on disk needs none: the question says it), then the question again over the main
// screen, whose answer the loop carries out next.
ExitAnswer ask_after_failed_save(EditorState* s, const EnemyFileError& error) {
    const bool changed = error.line == ENEMY_FILE_CHANGED;
    if (!changed) editor_show_save_failure(error, s->file.failed_journal);
    editor_draw_main_screen(s);
    return changed ? editor_ask_about_change(s, error.change) : editor_ask_before_leaving(s);
}

}  // namespace

int editor_start(EditorState* s, const EditorOptions& options) {
    pc_set_can_leave(true);  // nothing is changed yet: Esc at a too-small window's notice leaves
    s->table_path = options.table_path;
    editor_build_boxes(s);
    const EnemyFileError opened = enemy_file_open(s->table_path, &s->file);
    s->outcome.notes = enemy_file_open_notes(s->file);
    s->outcome.journal = s->file.recovery.journal;
    if (opened.failed()) {  // the error line stands where the program found the cursor
        note_outcome(s, TableOutcome::load_failed, opened);
        editor_show_load_error(opened);
        editor_destroy_boxes(s);
        return EXIT_NORMAL;
    }
    s->effects = options.effects;
    screen_set_colors(&g_screen, 0, 7);
    editor_hide_cursor();
    clear_screen(s);
    const EnemyFileError read = enemy_file_read_table(&s->file, &s->table);
    if (read.failed()) {
        note_outcome(s, TableOutcome::load_failed, read);
        s->outcome.file_size = s->file.size;
        editor_show_load_error(read);
        editor_show_cursor();
        editor_destroy_boxes(s);
        enemy_file_close(&s->file);
        return EXIT_INCOMPLETE;
    }
    enemy_file_terminate_texts(&s->table);
    s->opened = s->table;
    editor_show_cursor();
    editor_set_spfx_text(s);
    editor_show_start_notice(s);
    return EDITOR_RUNNING;
}

void editor_step(EditorState* s) {
    // Esc at a too-small window's notice may end the run only while nothing is changed.
    pc_set_can_leave(!s->modified);
    editor_draw_main_screen(s);
    s->waiting_for_command = true;
    KeyCode key = 0;
    {
        const PointerScope pointing(
            [s](const PcPointer& report) { return editor_main_screen_pointer_keys(*s, report); });
        key = editor_wait_command_key();
    }
    s->waiting_for_command = false;
    handle_key(s, key);
}

bool editor_take_table(EditorState* s, const EnemyTable& table) {
    if (!s->waiting_for_command) return false;
    s->table = table;
    enemy_file_terminate_texts(&s->table);
    s->modified = true;
    pc_set_can_leave(false);  // a too-small window's notice may no longer end the run
    editor_draw_main_screen(s);
    pc_present();
    return true;
}

int editor_finish(EditorState* s) {
    for (;;) {
        screen_set_colors(&g_screen, 0, 7);
        clear_screen(s);
        if (!answer_saves(s->exit_answer)) break;
        const EnemyFileError saved = save_table(s);
        if (!saved.failed()) break;
        s->exit_answer = ask_after_failed_save(s, saved);
        if (s->exit_answer == ExitAnswer::back) return EDITOR_RUNNING;
    }
    editor_destroy_boxes(s);
    enemy_file_close(&s->file);
    return exit_status_for_outcome(s->outcome);
}

int editor_run_in(EditorState* state, const EditorOptions& options) {
    int status = editor_start(state, options);
    while (status == EDITOR_RUNNING) {
        while (!editor_leaving(*state)) editor_step(state);
        status = editor_finish(state);
    }
    state->outcome.table_path = state->table_path;
    return status;
}

int editor_run(const EditorOptions& options, EditorOutcome* outcome) {
    // The state holds the whole table (31 KB): it lives on the heap, not on the stack.
    auto state = std::make_unique<EditorState>();
    const int status = editor_run_in(state.get(), options);
    if (outcome) *outcome = state->outcome;
    return status;
}

int editor_run(int argc, char** argv, EditorOutcome* outcome) {
    return editor_run(editor_read_command_line(argc, argv), outcome);
}
