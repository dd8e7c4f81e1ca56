// The row of choices of the exit box's questions and the box itself. Both questions move their
// highlight, take their letters and close their box in the same way: here, once.
#include "app/choice_row.h"

#include "app/boxes_and_cursor.h"
#include "screen/markup.h"

namespace {

bool is_letter_of(const Choice& choice, KeyCode key) {
    return key == choice.letter || key == choice.letter + ('a' - 'A');
}

void draw(const ChoiceRow& row, int highlighted) {
    screen_goto(&g_screen, row.column, row.row);
    markup_printf(&g_screen, "%s", row.line);
    const Choice& lit = row.choices[static_cast<size_t>(highlighted)];
    screen_goto(&g_screen, lit.column, row.row);
    markup_printf(&g_screen, "%s", lit.highlighted);
}

}  // namespace

std::optional<ExitAnswer> choice_row_take_key(const ChoiceRow& row, int* highlighted, KeyCode key) {
    const int count = static_cast<int>(row.choices.size());
    switch (key) {
    case KEY_SHIFT_TAB:
    case KEY_LEFT: *highlighted = (*highlighted + count - 1) % count; return std::nullopt;
    case KEY_TAB:
    case KEY_RIGHT: *highlighted = (*highlighted + 1) % count; return std::nullopt;
    case KEY_ENTER:
    case ' ': return row.choices[static_cast<size_t>(*highlighted)].answer;
    case KEY_ESC:
    case KEY_CTRL_C: return ExitAnswer::back;  // as on the main screen, Ctrl-C does what Esc does
    default: break;
    }
    for (const Choice& choice : row.choices)
        if (is_letter_of(choice, key)) return choice.answer;
    return std::nullopt;
}

PointerKeys choice_row_pointer_keys(const ChoiceRow& row, const PcPointer& report) {
    for (const Choice& choice : row.choices) {
        const int width = markup_visible_length(choice.highlighted) + 2;
        if (pointer_clicks(report, choice.column - 1, row.row, width)) return PointerKeys{choice.letter};
    }
    return PointerKeys{};
}

ExitAnswer choice_row_ask(const ChoiceRow& row) {
    const PointerScope pointing([&row](const PcPointer& report) { return choice_row_pointer_keys(row, report); });
    int highlighted = row.first;
    for (;;) {
        draw(row, highlighted);
        if (const auto answer = choice_row_take_key(row, &highlighted, kbd_read_pressed(&g_screen))) return *answer;
    }
}

void editor_open_question_box(EditorState* s, PopupBox* box) {
    editor_open_box(s, box);
    editor_hide_cursor();
}

// Not editor_close_box: the cursor is hidden already and is shown once the box is gone.
void editor_close_question_box(EditorState* s, PopupBox* box) {
    if (s->effects)
        box_implode(box);
    else
        box_close(box);
    editor_show_cursor();
}
