// The error lines of a failed load or save. The data file layer reports what went wrong as a
// value; the editor shows it here, as "■ ERROR #0010: ..." where the cursor stands.
#include "app/editor_internal.h"
#include "screen/markup.h"

namespace {

constexpr const char* OPEN_MESSAGE = "Unable to Open VESK Enemy Data File (@07@VENEMY.DAT@0F@)";
constexpr const char* READ_MESSAGE = "File Read Error, Unable to Load Entire File, File Corrupt";
constexpr const char* WRITE_MESSAGE = "File Write Error, Unable to Save Entire File, File Corrupt";

// Pre: error.failed().
void show_error(const EnemyFileError& error, const char* data_message) {
    const char* message = error.line == ENEMY_FILE_OPEN_ERROR ? OPEN_MESSAGE : data_message;
    markup_error_line(&g_screen, message, static_cast<int16_t>(error.line));
}

}  // namespace

void editor_show_load_error(const EnemyFileError& error) { show_error(error, READ_MESSAGE); }
void editor_show_save_error(const EnemyFileError& error) { show_error(error, WRITE_MESSAGE); }
