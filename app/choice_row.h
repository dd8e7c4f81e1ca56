// What the exit box's questions share: a row of choices such as "│ YES │ │ NO │ │ CANCEL │"
// with one of them highlighted, the keys that move the highlight or answer, and the box they
// are asked in, opened and closed with the cursor hidden in between.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "app/editor.h"
#include "boxes/popup_box.h"
#include "screen/keyboard.h"
#include "screen/pointer_map.h"

struct Choice {
    KeyCode letter;           // upper case; its lower case takes the choice too
    uint8_t column;           // where its highlighted word begins (1-based)
    const char* highlighted;  // the word in the highlight's colours, markup
    ExitAnswer answer;
};

struct ChoiceRow {
    uint8_t column;  // where the row begins (1-based)
    uint8_t row;
    const char* line;  // the whole row with nothing highlighted, markup
    std::span<const Choice> choices;
    int first;  // highlighted when the question opens
};

// What one key does to the row: Left and Shift-Tab, Right and Tab move the highlight round
// the row and give nothing; a choice's letter takes that choice whatever is highlighted,
// Enter and Space take the highlighted one, Esc answers back (the answer that loses nothing).
// Other keys do nothing.
std::optional<ExitAnswer> choice_row_take_key(const ChoiceRow& row, int* highlighted, KeyCode key);
// What the pointer does while the row waits: a click on a choice (its word and the blank either
// side, between the bars) gives the choice's letter; nothing else gives a key.
PointerKeys choice_row_pointer_keys(const ChoiceRow& row, const PcPointer& report);
// Draws the row, highlighted from its first choice, and reads key presses until one answers:
// the answer. A paste's characters are no key presses and answer nothing.
ExitAnswer choice_row_ask(const ChoiceRow& row);

// Opens a question's box the way the effects flag says and hides the cursor until
// editor_close_question_box has closed it again, so that no cursor blinks inside the question.
void editor_open_question_box(EditorState* state, PopupBox* box);
void editor_close_question_box(EditorState* state, PopupBox* box);
