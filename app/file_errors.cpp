// The error lines of a failed load or save. The data file layer reports what went wrong as a
// value; the editor shows it here, as "■ ERROR #0010: ..." where the cursor stands.
#include "app/file_errors.h"
#include "screen/markup.h"

#include <string>

namespace {

// Pre: error.failed().
void show_error(const EnemyFileError& error, EnemyFailureWhen when) {
    std::string message = enemy_file_error_line_words(error, when);
    // The program's own words: the table's name in its colours, whatever path was given.
    if (error.line == ENEMY_FILE_OPEN_ERROR) message += " (@07@VENEMY.DAT@0F@)";
    markup_error_line(&g_screen, message.c_str(), static_cast<int16_t>(error.line));
}

}  // namespace

void editor_show_load_error(const EnemyFileError& error) { show_error(error, EnemyFailureWhen::load); }
void editor_show_save_error(const EnemyFileError& error) { show_error(error, EnemyFailureWhen::save); }
