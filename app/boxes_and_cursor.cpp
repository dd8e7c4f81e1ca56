// The editor's boxes and the cursor shape around them: building and destroying the boxes,
// opening and closing one the way the effects flag says, and showing and hiding the cursor.
// The field commands and the exit question both use these.
#include <iterator>

#include "app/boxes_and_cursor.h"
#include "screen/cursor_shape.h"
#include "screen/text_screen.h"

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
    {&EditorState::exit_box, {20, 8, 60, 12}, "@10@[ @1F@Do you want to save your changes? @19@]", 1},
    {&EditorState::weapon_box, {12, 8, 68, 12}, "@10@[ @1F@Weapon Name @19@]", 1},
    {&EditorState::saying_box, {2, 8, 79, 12}, "@10@[ @1F@Death Saying @19@]", 0},
    // What the start-up says about the table (read-only, in use, a save undone).
    {&EditorState::notice_box, {12, 8, 68, 13}, "@10@[ @1F@VENEMY.DAT @19@]", 1},
    // F1's list of the keys, nearly the whole screen, its shadow on columns 77-78 and row 24.
    {&EditorState::help_box, {4, 2, 76, 23}, "@10@[ @1F@Keys @19@]", 1},
};

}  // namespace

void editor_show_cursor() { screen_set_cursor_shape(&g_screen, 7, 8); }
void editor_hide_cursor() { screen_set_cursor_shape(&g_screen, 3, 0); }

void editor_build_boxes(EditorState* s) {
    for (const BoxPlan& plan : BOX_PLANS)
        box_construct(&(s->*plan.box), plan.rect, FRAME_CHARS, FRAME_ATTRS, settings_with_shadow(plan.shadow_on),
                      plan.title, SAVE_BACKGROUND);
}

void editor_destroy_boxes(EditorState* s) {
    for (auto it = std::rbegin(BOX_PLANS); it != std::rend(BOX_PLANS); ++it)
        box_destroy(&(s->*(it->box)), KEEP_STORAGE);
}

void editor_open_box(EditorState* s, PopupBox* box) {
    if (!s->effects) {
        box_draw(box);
        return;
    }
    editor_hide_cursor();
    box_explode(box);
    editor_show_cursor();
}

void editor_close_box(EditorState* s, PopupBox* box) {
    if (!s->effects) {
        box_close(box);
        return;
    }
    editor_hide_cursor();
    box_implode(box);
    editor_show_cursor();
}
