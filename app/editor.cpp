// The run of the editor: build the boxes, load the table, loop over the main screen, then
// clear the screen, save when the operator said so, and give everything back.
#include "app/editor.h"

#include <iterator>

#include "screen/cursor_shape.h"
#include "screen/text_screen.h"

EnemyTable g_enemy_table;

namespace {

// Every box has the same frame, shadow and erase settings and keeps what lies under it.
constexpr uint8_t FRAME_CHARS[9] = {0xDA, 0xC4, 0xBF, 0xB3, 0x20, 0xB3, 0xC0, 0xC4, 0xD9};
constexpr uint8_t FRAME_ATTRS[9] = {0x10, 0x19, 0x19, 0x10, 0x17, 0x19, 0x10, 0x10, 0x19};
constexpr BoxSettings settings_with_shadow(uint16_t shadow_on) {
    return BoxSettings{0xDB, 0x08, 1, shadow_on, 0x07, 0x20};
}
constexpr uint8_t SAVE_BACKGROUND = 1;
constexpr unsigned KEEP_STORAGE = 2;  // bit 0 clear: the boxes live in the editor's state

struct BoxPlan {
    PopupBox EditorState::*box;
    BoxRect rect;  // 1-based corners
    const char* title;
    uint16_t shadow_on;
};

// In the order of construction. The saying box spans the screen: a shadow would not fit.
constexpr BoxPlan BOX_PLANS[] = {
    {&EditorState::name_box, {12, 8, 68, 12}, "@10@[@1F@ Monster Name @19@]", 1},
    {&EditorState::number_box, {32, 8, 49, 12}, "", 1},
    {&EditorState::exit_box, {20, 8, 60, 12},
     "@10@[ @1F@Do you want to save your changes? @19@]", 1},
    {&EditorState::weapon_box, {12, 8, 68, 12}, "@10@[ @1F@Weapon Name @19@]", 1},
    {&EditorState::saying_box, {2, 8, 79, 12}, "@10@[ @1F@Death Saying @19@]", 0},
};

int exit_status_for_error(int error) {
    return error == ENEMY_FILE_DATA_ERROR ? EXIT_INCOMPLETE : EXIT_NORMAL;
}

}  // namespace

void editor_show_cursor() { screen_set_cursor_shape(&g_screen, 7, 8); }
void editor_hide_cursor() { screen_set_cursor_shape(&g_screen, 3, 0); }

void editor_build_boxes(EditorState* s) {
    for (const BoxPlan& plan : BOX_PLANS)
        box_construct(&(s->*plan.box), plan.rect, FRAME_CHARS, FRAME_ATTRS,
                      settings_with_shadow(plan.shadow_on), plan.title, SAVE_BACKGROUND);
}

void editor_destroy_boxes(EditorState* s) {
    for (auto it = std::rbegin(BOX_PLANS); it != std::rend(BOX_PLANS); ++it)
        box_destroy(&(s->*(it->box)), KEEP_STORAGE);
}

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
    FILE* file = enemy_file_open();
    if (!file) {  // the error line stands where the program found the cursor
        editor_destroy_boxes(s);
        return EXIT_NORMAL;
    }
    s->effects = !editor_option_no_effects(argc, argv);
    screen_set_colors(&g_screen, 0, 7);
    editor_hide_cursor();
    editor_clear_screen(s);
    if (!enemy_file_read_table(file, &g_enemy_table)) {
        editor_show_cursor();
        editor_destroy_boxes(s);
        return EXIT_INCOMPLETE;
    }
    enemy_file_terminate_texts(&g_enemy_table);
    editor_show_cursor();
    editor_set_spfx_text(s);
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
    screen_set_colors(&g_screen, 0, 7);
    editor_clear_screen(s);
    int status = EXIT_NORMAL;
    if (s->save_choice) {
        const int error = enemy_file_save_error(&g_enemy_table);
        if (error) status = exit_status_for_error(error);
    }
    editor_destroy_boxes(s);
    return status;
}

int editor_run(int argc, char** argv) {
    EditorState state;
    const int start = editor_start(&state, argc, argv);
    if (start != EDITOR_RUNNING) return start;
    while (!state.done) editor_step(&state);
    return editor_finish(&state);
}
