// The main screen's command keys (the fields' keys from the fields' table), moving between
// levels and monsters, and the effects switch.
#include <cstring>
#include <initializer_list>

#include "app/navigation.h"

namespace {

constexpr uint8_t LAST_LEVEL = LEVEL_COUNT - 1;           // 11, with one monster less
constexpr uint8_t LAST_MONSTER = MONSTERS_PER_LEVEL - 1;  // 10
constexpr uint8_t LAST_MONSTER_OF_LAST_LEVEL = ENEMY_RECORD_COUNT - LAST_LEVEL * MONSTERS_PER_LEVEL - 1;  // 9

constexpr const char* SPFX_ON = "@0F@SpFX";
constexpr const char* SPFX_OFF = "@08@SpFX";

// The command keys besides the fields' own (enemy_field_for_key).
constexpr KeyCode COMMAND_KEYS[] = {
    KEY_ESC,  '+',       '=',      '-',      '_',      '>', '.', '<',    ',',        KEY_UP,
    KEY_DOWN, KEY_RIGHT, KEY_LEFT, KEY_PGUP, KEY_PGDN, 'S', 's', KEY_F1, KEY_CTRL_C,
};

bool is_one_of(KeyCode key, std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys)
        if (k == key) return true;
    return false;
}

// Up: the first monster of the next level, the last level wrapping to the first.
void level_up(EditorState* s) {
    s->level = s->level == LAST_LEVEL ? 0 : s->level + 1;
    s->monster = 0;
}

void level_down(EditorState* s) {
    s->level = s->level == 0 ? LAST_LEVEL : s->level - 1;
    s->monster = 0;
}

// Right and Left wrap within the level, which is one monster shorter on the last level.
void monster_right(EditorState* s) {
    const uint8_t last = s->level == LAST_LEVEL ? LAST_MONSTER_OF_LAST_LEVEL : LAST_MONSTER;
    s->monster = s->monster >= last ? 0 : s->monster + 1;
}

void monster_left(EditorState* s) {
    const uint8_t last = s->level == LAST_LEVEL ? LAST_MONSTER_OF_LAST_LEVEL : LAST_MONSTER;
    s->monster = s->monster == 0 ? last : s->monster - 1;
}

// PgUp and PgDn keep the monster number, taking the last monster of the last level where the
// eleventh does not exist there.
void page_up(EditorState* s) {
    if (s->level == LAST_LEVEL - 1 && s->monster == LAST_MONSTER) {
        s->level = LAST_LEVEL;
        s->monster = LAST_MONSTER_OF_LAST_LEVEL;
    } else {
        s->level = s->level == LAST_LEVEL ? 0 : s->level + 1;
    }
}

void page_down(EditorState* s) {
    if (s->level == 0 && s->monster == LAST_MONSTER) {
        s->level = LAST_LEVEL;
        s->monster = LAST_MONSTER_OF_LAST_LEVEL;
    } else {
        s->level = s->level == 0 ? LAST_LEVEL : s->level - 1;
    }
}

}  // namespace

bool editor_is_command_key(KeyCode key) {
    for (KeyCode k : COMMAND_KEYS)
        if (k == key) return true;
    return enemy_field_for_key(key) != nullptr;
}

KeyCode editor_wait_command_key() {
    for (;;) {
        const KeyCode key = kbd_read_pressed(&g_screen);
        if (editor_is_command_key(key)) return key;
    }
}

void editor_navigate(EditorState* s, KeyCode key) {
    if (is_one_of(key, {KEY_UP, '+', '='}))
        level_up(s);
    else if (is_one_of(key, {KEY_DOWN, '-', '_'}))
        level_down(s);
    else if (is_one_of(key, {KEY_RIGHT, '>', '.'}))
        monster_right(s);
    else if (is_one_of(key, {KEY_LEFT, '<', ','}))
        monster_left(s);
    else if (key == KEY_PGUP)
        page_up(s);
    else if (key == KEY_PGDN)
        page_down(s);
}

void editor_set_spfx_text(EditorState* s) { std::strcpy(s->spfx_text, s->effects ? SPFX_ON : SPFX_OFF); }

void editor_toggle_effects(EditorState* s) {
    s->effects = !s->effects;
    editor_set_spfx_text(s);
}
