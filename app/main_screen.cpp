// The main screen: the header, the seven field lines, the position line and the key help,
// drawn whole into the off-screen buffer and shown with one copy at the start of a retrace.
//
// Every text is printed from a copy of its first min(length, limit) characters as data: its
// colour codes take effect, but nothing in it acts as a format, its control bytes show as
// glyphs rather than moving the output, and the record itself is never written to (an
// over-long text stays exactly as it was loaded). The current colour is light grey on black
// throughout, so a text starts in light grey without a code of its own.
#include <cstring>

#include "app/editor_internal.h"
#include "app/saying_split.h"
#include "screen/markup.h"
#include "screen/pages.h"
#include "screen/waits.h"

// The keys of the main screen, F1 naming the help box with all the others.
const char* const EDITOR_MAIN_KEY_HELP =
    " @19@ [@0B@\x18@03@,@0B@\x19@03@@19@]@1C@ - @17@C@1F@hange @17@L@1F@evel   "
    "@19@[@0B@\x11@03@,@0B@\x10@19@]@1C@ - @17@C@1F@hange @17@M@1F@onster   "
    "@19@[@0B@F1@19@]@1C@ - @17@H@1F@elp   "
    "@19@[@0B@ESC@19@] @1C@- @17@E@1F@xits   ";

namespace {

constexpr int HEADER_RULE_LENGTH = 76;
constexpr uint8_t HORIZONTAL_RULE = 0xC4;  // ─

void print_header(EditorState* s, int record_number) {
    char rule[HEADER_RULE_LENGTH + 1];
    std::memset(rule, HORIZONTAL_RULE, HEADER_RULE_LENGTH);
    rule[HEADER_RULE_LENGTH] = '\0';
    markup_printf(&g_screen, " @08@\xDA@07@%s\xBF\n", rule);
    markup_printf(&g_screen,
                  " @08@\xB3 @01@[%s@09@]                  "
                  "@0A@VESK @0A@M@02@onster @0A@E@02@ditor v@0F@1.0@04@\xE1"
                  "                    @01@[@08@%03d@09@] @07@\xB3\n",
                  s->spfx_text, record_number);
    markup_printf(&g_screen, " @08@\xC0%s@07@\xD9\n\n", rule);
}

// "@07@text@0F@]" with the text printed as data.
void print_value(const char* text, const char* after) {
    markup_print_data(&g_screen, text);
    markup_printf(&g_screen, "@0F@]%s", after);
}

void print_text_line(const char* label, const char* text) {
    markup_printf(&g_screen, "%s@08@[", label);
    print_value(text, "\n");
}

void print_number_line(const char* label, int32_t value) {
    markup_printf(&g_screen, "%s@08@[@07@%ld@0F@]\n", label, static_cast<long>(value));
}

// Row 11, and row 12 when the saying is too long for one row. The split is made in the copy.
void print_death_saying(const EnemyRecord& record) {
    char saying[SAYING_TEXT_LIMIT + 1];
    enemy_text_copy(record, EnemyTextField::death_saying, saying);
    markup_printf(&g_screen,
                  " @01@[@1F@7@09@]@07@ - @0B@D@03@eath Saying@01@\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
                  "@08@[");
    const int length = enemy_text_length(record, EnemyTextField::death_saying);
    const SayingSplit split = editor_split_saying(saying, length);
    if (split.second_start < 0) {
        print_value(saying, "");
        return;
    }
    char first[SAYING_TEXT_LIMIT + 1];
    std::memcpy(first, saying, static_cast<size_t>(split.first_length));
    first[split.first_length] = '\0';
    print_value(first, "\n");
    markup_printf(&g_screen, "                          @08@[");
    print_value(saying + split.second_start, "");
}

void print_fields(const EnemyRecord& record) {
    char name[NAME_TEXT_LIMIT + 1];
    char weapon[WEAPON_TEXT_LIMIT + 1];
    enemy_text_copy(record, EnemyTextField::name, name);
    enemy_text_copy(record, EnemyTextField::weapon, weapon);
    print_text_line(" @01@[@1F@1@09@]@07@ - @0B@M@03@onster Name@01@\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
                    name);
    print_number_line(" @01@[@1F@2@09@]@07@ - @0B@M@03@onster Strength@01@\xFA\xFA\xFA",
                      enemy_number(record, EnemyNumberField::strength));
    print_number_line(" @01@[@1F@3@09@]@07@ - @0B@M@03@onster Gold@01@\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
                      enemy_number(record, EnemyNumberField::gold));
    print_text_line(" @01@[@1F@4@09@]@07@ - @0B@M@03@onster Weapon@01@\xFA\xFA\xFA\xFA\xFA",
                    weapon);
    print_number_line(" @01@[@1F@5@09@]@07@ - @0B@E@03@xperience Points@01@\xFA\xFA",
                      enemy_number(record, EnemyNumberField::experience));
    print_number_line(" @01@[@1F@6@09@]@07@ - @0B@M@03@onster Hit Points@01@\xFA",
                      enemy_number(record, EnemyNumberField::hit_points));
    print_death_saying(record);
}

}  // namespace

void editor_draw_main_screen(EditorState* s) {
    const int index = enemy_file_record_index(s->level, s->monster);
    const EnemyRecord& record = s->table[static_cast<size_t>(index)];

    screen_select_target(&g_screen, TARGET_OFFSCREEN, 0);
    screen_clear(&g_screen);
    print_header(s, index + 1);
    print_fields(record);
    screen_goto(&g_screen, 1, 25);
    markup_printf(&g_screen, "%s", EDITOR_MAIN_KEY_HELP);
    screen_goto(&g_screen, 1, 15);
    markup_printf(&g_screen,
                  " @08@[@05@Level @07@#@0F@%02d@09@: @05@Monster @07@#@0F@%02d@08@] @09@: ",
                  s->level + 1, s->monster + 1);

    retrace_wait(&g_screen);
    screen_show_page(&g_screen, TARGET_OFFSCREEN);
    screen_select_target(&g_screen, 0, 1);
    screen_sync_cursor(&g_screen);
}
