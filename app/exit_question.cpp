// The exit question after a change: save (YES), leave without saving (NO) or go back (CANCEL).
#include "app/exit_question.h"
#include "app/choice_row.h"
#include "screen/markup.h"

// The program's own part (35 cells), then the maker's notice padded to the end of the row.
const char* const EDITOR_EXIT_STATUS_LINE =
    " @17@    VESK M@1F@onster @17@E@1F@ditor @19@[@0B@v@0F@1.0@04@\xE1@19@] @1C@- "
    "@17@B@1F@uilt @17@B@1F@y @17@T@1F@he @17@V@1F@ESK @17@T@1F@ool @17@M@1F@akers"
    "                ";

namespace {

constexpr Choice CHOICES[] = {
    {'Y', 30, "@1A@Y@1F@ES", ExitAnswer::save},
    {'N', 38, "@1A@N@1F@O", ExitAnswer::leave},
    {'C', 45, "@1A@C@1F@ANCEL", ExitAnswer::back},
};
constexpr ChoiceRow ROW = {
    .column = 28,
    .row = 10,
    .line = "@19@\xB3@12@ Y@17@ES @10@\xB3 @19@\xB3@12@ N@17@O @10@\xB3 @19@\xB3@12@ C@17@ANCEL @10@\xB3",
    .choices = CHOICES,
    .first = 0,
};

}  // namespace

ExitAnswer editor_exit_question() {
    screen_goto(&g_screen, 1, 25);
    markup_printf(&g_screen, "%s", EDITOR_EXIT_STATUS_LINE);
    return choice_row_ask(ROW);
}
