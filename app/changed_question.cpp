// The question the exit box asks when the file on disk is no longer what was loaded: another
// program changed it, or its name now stands for another file. The save never writes over
// such a file unless the operator says so here: OVERWRITE saves over what the name names now,
// BACK goes back to the main screen with every edit kept, LEAVE ends without saving.
#include "app/changed_question.h"
#include "app/choice_row.h"
#include "screen/markup.h"

namespace {

constexpr uint8_t INTERIOR_COLUMN = 21;  // the exit box's interior: columns 21 to 59
constexpr int INTERIOR_WIDTH = 39;
constexpr uint8_t MESSAGE_ROW = 9;
constexpr uint8_t CHOICE_ROW = 11;
constexpr Choice CHOICES[] = {
    {'O', 26, "@1A@O@1F@VERWRITE", ExitAnswer::overwrite},
    {'B', 40, "@1A@B@1F@ACK", ExitAnswer::back},
    {'L', 49, "@1A@L@1F@EAVE", ExitAnswer::leave},
};
// Starts on BACK, the choice that loses nothing.
constexpr ChoiceRow ROW = {
    .column = 24,
    .row = CHOICE_ROW,
    .line =
        "@19@\xB3@12@ O@17@VERWRITE @10@\xB3 @19@\xB3@12@ B@17@ACK @10@\xB3 @19@\xB3@12@ L@17@EAVE "
        "@10@\xB3",
    .choices = CHOICES,
    .first = 1,
};
constexpr const char* BYTES_CHANGED_MESSAGE = "@1E@The file changed since it was loaded!";
constexpr const char* REPLACED_MESSAGE = "@1E@The file was replaced by another one!";
// 80 cells: what each letter does.
constexpr const char* STATUS_LINE =
    " @17@O@1F@verwrite the file anyway    @17@B@1F@ack to the monsters    @17@L@1F@eave "
    "without saving   ";

void print_centred(uint8_t row, const char* markup) {
    const int width = markup_visible_length(markup);
    screen_goto(&g_screen, static_cast<uint8_t>(INTERIOR_COLUMN + (INTERIOR_WIDTH - width) / 2), row);
    markup_printf(&g_screen, "%s", markup);
}

// Over whatever the box showed: its rows from the message to the choices are cleared first.
void draw_question(EnemyFileChange change) {
    for (uint8_t row = MESSAGE_ROW; row <= CHOICE_ROW; ++row) {
        screen_goto(&g_screen, INTERIOR_COLUMN, row);
        markup_printf(&g_screen, "@17@%*s", INTERIOR_WIDTH, "");
    }
    print_centred(MESSAGE_ROW, change == EnemyFileChange::replaced ? REPLACED_MESSAGE : BYTES_CHANGED_MESSAGE);
    screen_goto(&g_screen, 1, 25);
    markup_printf(&g_screen, "%s", STATUS_LINE);
}

}  // namespace

ExitAnswer editor_changed_question(EnemyFileChange change) {
    draw_question(change);
    return choice_row_ask(ROW);
}
