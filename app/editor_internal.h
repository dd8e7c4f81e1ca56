// Shared by the editor's own files (and its tests): the parts of a run below editor.h's
// stages, one group for each file that defines them.
#pragma once

#include "app/editor.h"
#include "data/enemy_file.h"
#include "boxes/popup_box.h"
#include "screen/keyboard.h"

// editor.cpp
// Clears the screen, behind a fade to black when the effects are on.
void editor_clear_screen(EditorState* state);
// Esc (or Ctrl-C), F1, S/s, 1-7 and the navigation keys.
void editor_handle_key(EditorState* state, KeyCode key);

// blank_screen.cpp
// True when no cell of the screen shows anything in `palette`: a blank glyph on black.
bool editor_screen_shows_nothing(const PaletteSnapshot& palette);

// boxes_and_cursor.cpp
void editor_build_boxes(EditorState* state);
void editor_destroy_boxes(EditorState* state);
// Opens and closes a box the way the effects flag says.
void editor_open_box(EditorState* state, PopupBox* box);
void editor_close_box(EditorState* state, PopupBox* box);
// The cursor shape on the main screen and in the fields (start line 7, end line 8), and hidden
// (start line 3 after end line 0) while a box animates and while the exit question is open.
void editor_show_cursor();
void editor_hide_cursor();

// navigation.cpp
bool editor_is_command_key(KeyCode key);
// Reads key presses until a command key arrives; other keys, and characters that came with no
// key of their own (a paste), are dropped.
KeyCode editor_wait_command_key();
void editor_navigate(EditorState* state, KeyCode key);
void editor_toggle_effects(EditorState* state);
// The header's effects indicator: white when the effects are on, dark grey when off.
void editor_set_spfx_text(EditorState* state);

// main_screen.cpp
void editor_draw_main_screen(EditorState* state);

// commands.cpp
void editor_run_command(EditorState* state, KeyCode key);  // keys '1' to '7'

// exit_box.cpp
// The exit box over the main screen as drawn, one sitting each. On the way out after a change:
// the exit question, and after its yes, when the file on disk is no longer the one loaded or
// no longer holds what was loaded, the changed question in the same box instead.
ExitAnswer editor_ask_before_leaving(EditorState* state);
// The changed question alone, for a save that found the change itself.
ExitAnswer editor_ask_about_change(EditorState* state, EnemyFileChange change);

// exit_question.cpp
// In the open exit box, the cursor hidden: the status line and YES, NO, CANCEL, YES first;
// save, leave or back.
ExitAnswer editor_exit_question();

// changed_question.cpp
// In the open exit box, the cursor hidden: what became of the file, the status line and
// OVERWRITE, BACK, LEAVE, BACK first; overwrite, back or leave.
ExitAnswer editor_changed_question(EnemyFileChange change);

// save_failure.cpp
// On the cleared screen, after a save that failed: the error line, the system's reason and
// whether the file was left as it was; then it waits for a key press before the question.
void editor_show_save_failure(const EnemyFileError& error, const std::string& journal);

// start_notice.cpp
// A box over the main screen, before the first command, when the table cannot be saved as it
// stands (read-only, in use by another editor) or a save that died was undone at the load;
// any key goes on. Nothing when there is nothing to say.
void editor_show_start_notice(EditorState* state);

// help_box.cpp
// F1: the help box listing every key, until any key press.
void editor_show_help(EditorState* state);

// file_errors.cpp
// The error line of a failed load or save, printed where the cursor stands: error 10 when the
// file could not be opened, else error 15 in the words of the load or of the save.
void editor_show_load_error(const EnemyFileError& error);
void editor_show_save_error(const EnemyFileError& error);

// Screen strings, each exactly one row wide.
extern const char* const EDITOR_MAIN_KEY_HELP;   // main_screen.cpp
extern const char* const EDITOR_FIELD_KEY_HELP;  // commands.cpp
extern const char* const EDITOR_EXIT_STATUS_LINE;  // exit_question.cpp
// The help box's lines, in its interior from its second row (help_box.cpp).
extern const char* const EDITOR_HELP_LINES[];
extern const int EDITOR_HELP_LINE_COUNT;
