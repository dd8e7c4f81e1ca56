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

// The pieces, for tests.
extern EnemyTable g_enemy_table;
bool editor_option_no_effects(int argc, char** argv);  // -N, -n, /N or /n first
void editor_navigate(EditorState* state, KeyCode key);
bool editor_is_command_key(KeyCode key);
void editor_draw_main_screen(EditorState* state);
void editor_run_command(EditorState* state, KeyCode key);  // keys '1' to '7'
void editor_exit_question(EditorState* state);
