// The main screen: the header, the seven field lines, the position line and the key help,
// drawn whole into the off-screen buffer and shown with one copy at the start of a retrace.
//
// Every text is printed from a copy of its first min(length, limit) characters as data: its
// colour codes take effect, but nothing in it acts as a format, its control bytes show as
// glyphs rather than moving the output, and the record itself is never written to (an
// over-long text stays exactly as it was loaded). The current colour is light grey on black
// throughout, so a text starts in light grey without a code of its own.
#include <cstring>

#include "app/main_screen.h"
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
constexpr uint8_t FIRST_FIELD_ROW = 5;  // under the header's three rows and a blank one
constexpr uint8_t KEY_HELP_ROW = 25;

// The items of the key help a click takes, as the line shows them.
constexpr PointerItem KEY_HELP_ITEMS[] = {
    {"\x18", KEY_UP}, {"\x19", KEY_DOWN}, {"\x11", KEY_LEFT}, {"\x10", KEY_RIGHT}, {"[F1]", KEY_F1}, {"[ESC]", KEY_ESC},
};
constexpr uint8_t HORIZONTAL_RULE = 0xC4;  // ─

// The most characters any text shows: room for every copy below.
constexpr int LONGEST_TEXT = [] {
    int longest = 0;
    for (const EnemyField& f : ENEMY_FIELDS) longest = f.limit > longest ? f.limit : longest;
    return longest;
}();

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

// A text that may take two rows (the death saying on rows 11 and 12): one row when its length
// byte is within what a row holds, else split at a blank. The split is made in the copy.
void print_wrapping_text_line(const EnemyRecord& record, const EnemyField& field) {
    char text[LONGEST_TEXT + 1];
    enemy_text_copy(record, field.text, text);
    markup_printf(&g_screen, "%s@08@[", field.screen.label);
    const int length = enemy_text_length(record, field.text);
    const SayingSplit split = editor_split_saying(text, length);
    if (split.second_start < 0) {
        print_value(text, "");
        return;
    }
    char first[LONGEST_TEXT + 1];
    std::memcpy(first, text, static_cast<size_t>(split.first_length));
    first[split.first_length] = '\0';
    print_value(first, "\n");
    markup_printf(&g_screen, "                          @08@[");
    print_value(text + split.second_start, "");
}

// Whether the field's line runs on into a second row for this record.
bool wraps_on_screen(const EnemyRecord& record, const EnemyField& field) {
    return field.screen.wraps && enemy_text_length(record, field.text) > SAYING_ONE_ROW_LIMIT;
}

// Rows 5 to 11 (12), one line a field in the fields' table order, each labelled by its row.
void print_fields(const EnemyRecord& record) {
    screen_goto(&g_screen, 1, FIRST_FIELD_ROW);
    for (const EnemyField& field : ENEMY_FIELDS) {
        if (!field.is_text) {
            print_number_line(field.screen.label, enemy_number(record, field.number));
        } else if (field.screen.wraps) {
            print_wrapping_text_line(record, field);
        } else {
            char text[LONGEST_TEXT + 1];
            enemy_text_copy(record, field.text, text);
            print_text_line(field.screen.label, text);
        }
    }
}

// A text that wraps is shown whole when it fits one row: the split looks at characters up to
// the row's end only when there are more.
static_assert([] {
    for (const EnemyField& f : ENEMY_FIELDS)
        if (f.screen.wraps && (!f.is_text || f.limit <= SAYING_ONE_ROW_LIMIT)) return false;
    return true;
}());

}  // namespace

void editor_draw_main_screen(EditorState* s) {
    const int index = enemy_file_record_index(s->level, s->monster);
    const EnemyRecord& record = s->table[static_cast<size_t>(index)];

    screen_select_target(&g_screen, TARGET_OFFSCREEN, 0);
    screen_clear(&g_screen);
    print_header(s, index + 1);
    print_fields(record);
    screen_goto(&g_screen, 1, KEY_HELP_ROW);
    markup_printf(&g_screen, "%s", EDITOR_MAIN_KEY_HELP);
    screen_goto(&g_screen, 1, 15);
    markup_printf(&g_screen, " @08@[@05@Level @07@#@0F@%02d@09@: @05@Monster @07@#@0F@%02d@08@] @09@: ", s->level + 1,
                  s->monster + 1);

    retrace_wait(&g_screen);
    screen_show_page(&g_screen, TARGET_OFFSCREEN);
    screen_select_target(&g_screen, 0, 1);
    screen_sync_cursor(&g_screen);
}

namespace {

KeyCode wheel_key(const PcPointer& report) {
    const bool down = report.action == PcPointerAction::wheel_down;
    if (report.shift) return down ? KEY_UP : KEY_DOWN;
    return down ? KEY_RIGHT : KEY_LEFT;
}

// The field whose line (one row, or two for a text that wraps) holds the 1-based `row`.
const EnemyField* field_on_row(const EnemyRecord& record, int row) {
    int line_row = FIRST_FIELD_ROW;
    for (const EnemyField& field : ENEMY_FIELDS) {
        const int rows = wraps_on_screen(record, field) ? 2 : 1;
        if (row >= line_row && row < line_row + rows) return &field;
        line_row += rows;
    }
    return nullptr;
}

}  // namespace

std::optional<PointerKeys> editor_main_screen_pointer_keys(const EditorState& s, const PcPointer& report) {
    if (report.action != PcPointerAction::click) return PointerKeys{wheel_key(report)};
    const EnemyRecord& record = s.table[static_cast<size_t>(enemy_file_record_index(s.level, s.monster))];
    if (const EnemyField* field = field_on_row(record, report.row + 1))
        return PointerKeys{static_cast<KeyCode>(field->command_key)};
    if (const auto key = pointer_item_key(report, EDITOR_MAIN_KEY_HELP, 1, KEY_HELP_ROW, KEY_HELP_ITEMS))
        return PointerKeys{*key};
    return PointerKeys{};
}
