// The editor: start-up, the main screen and its navigation, the field commands, the exit
// question and the save.
#pragma once

#include <cstdint>

#include "app/enemy_file.h"
#include "boxes/popup_box.h"
#include "effects/palette.h"
#include "screen/keyboard.h"

inline constexpr int EXIT_NORMAL = 1;       // also when the file cannot be opened
inline constexpr int EXIT_INCOMPLETE = 6;   // not all 131 records read or written
inline constexpr int EDITOR_RUNNING = 0;    // editor_start: the main loop may begin

struct EditorState {
    uint8_t level = 0;
    uint8_t monster = 0;
    bool effects = true;
    bool modified = false;
    bool done = false;
    bool save_choice = false;
    char spfx_text[10] = "";
    PaletteSnapshot palette_snapshot{};
    PopupBox name_box, number_box, exit_box, weapon_box, saying_box;
    char edit_buffer[100] = "";
};

// Runs the editor; returns the process exit status.
int editor_run(int argc, char** argv);

// The table, loaded once at start-up and written at most once, by the save.
extern EnemyTable g_enemy_table;

// The three stages of editor_run, for tests that drive the main loop pass by pass.
// Builds the boxes, loads the table, prepares the screen; EDITOR_RUNNING, or the exit status
// of a failed start (the boxes are destroyed then).
int editor_start(EditorState* state, int argc, char** argv);
// One pass of the main loop: draw and show the main screen, wait for a command key, carry it out.
void editor_step(EditorState* state);
// After the loop: clear the screen, save when chosen, destroy the boxes; the exit status.
int editor_finish(EditorState* state);

// Clears the screen, behind a fade to black when the effects are on.
void editor_clear_screen(EditorState* state);
void editor_build_boxes(EditorState* state);
void editor_destroy_boxes(EditorState* state);

// The command line: -N, -n, /N or /n at the start of the first argument.
bool editor_option_no_effects(int argc, char** argv);
bool editor_is_command_key(KeyCode key);
// Reads keys until a command key arrives; others are dropped.
KeyCode editor_wait_command_key();
void editor_navigate(EditorState* state, KeyCode key);
void editor_toggle_effects(EditorState* state);
// The header's effects indicator: white when the effects are on, dark grey when off.
void editor_set_spfx_text(EditorState* state);
// Esc, S/s, 1-7 and the navigation keys.
void editor_handle_key(EditorState* state, KeyCode key);

void editor_draw_main_screen(EditorState* state);

// How a death saying is shown: the first `first_length` characters on one row and, when
// `second_start` is not negative, the characters from there on the next.
struct SayingSplit {
    int first_length;
    int second_start;  // -1: one row only
};
inline constexpr int SAYING_ONE_ROW_LIMIT = 51;
// `length` is the saying's length byte; when it is above SAYING_ONE_ROW_LIMIT, `text` holds at
// least SAYING_ONE_ROW_LIMIT + 1 characters (the split looks at positions 35 to 51 only).
SayingSplit editor_split_saying(const char* text, int length);

void editor_run_command(EditorState* state, KeyCode key);  // keys '1' to '7'
void editor_exit_question(EditorState* state);

// The cursor shape on the main screen and in the fields (start line 7, end line 8), and hidden
// (start line 3 after end line 0) while a box animates and while the exit question is open.
void editor_show_cursor();
void editor_hide_cursor();

// Opens and closes a box the way the effects flag says.
void editor_open_box(EditorState* state, PopupBox* box);
void editor_close_box(EditorState* state, PopupBox* box);

// Screen strings, each exactly one row wide.
extern const char* const EDITOR_MAIN_KEY_HELP;
extern const char* const EDITOR_FIELD_KEY_HELP;
extern const char* const EDITOR_EXIT_STATUS_LINE;
