// A save that failed, in words on the cleared screen: the error line, what failed with the
// system's reason, and whether the file was left as it was; then a key, after which the
// editor's loop asks the question again, so that the operator can put the cause right (in
// another shell) and answer yes again, or leave. The table in memory keeps every edit.
#include <cstring>

#include "app/editor_internal.h"
#include "screen/markup.h"

namespace {

// What failed, in words; the system's reason follows.
const char* failed_step(EnemyFileOperation operation) {
    switch (operation) {
    case EnemyFileOperation::open: return "The file could not be opened for writing";
    case EnemyFileOperation::file_type: return "The name no longer stands for a regular file";
    case EnemyFileOperation::lock: return "Another program kept the table locked for its save";
    case EnemyFileOperation::journal: return "The save's journal could not be written";
    case EnemyFileOperation::folder_sync: return "The journal's folder could not be synced";
    case EnemyFileOperation::read: return "The file could not be read";
    case EnemyFileOperation::write: return "The table could not be written";
    case EnemyFileOperation::sync: return "The table could not be synced to the disk";
    case EnemyFileOperation::restore: return "The journal of an earlier save could not be put back";
    case EnemyFileOperation::journal_read: return "What lies at the journal's place could not be read";
    case EnemyFileOperation::journal_remove: return "The journal of an earlier save could not be removed";
    default: return "The save failed";
    }
}

// Pre: the screen is cleared. The error line takes rows 2 (and 3 when it fills row 2).
void show_failure(const EnemyFileError& error) {
    editor_show_save_error(error);
    screen_goto(&g_screen, 1, 4);
    markup_printf(&g_screen, "  @0F@%s", failed_step(error.operation));
    if (error.system_error != 0) {
        markup_printf(&g_screen, "@07@: ");
        // The system's words, printed as they are: no colour codes taken from them.
        screen_print(&g_screen, std::strerror(error.system_error));
    }
    markup_printf(&g_screen, "@07@.");
    screen_goto(&g_screen, 1, 5);
    markup_printf(&g_screen, "  %s",
                  error.file_unchanged ? "The file was left as it was."
                                       : "The file may hold part of the table: its journal puts the old one back.");
    screen_goto(&g_screen, 1, 7);
    markup_printf(&g_screen, "  @0F@Your changes are kept.@07@ Press any key for the question.");
}

}  // namespace

void editor_show_save_failure(const EnemyFileError& error) {
    show_failure(error);
    kbd_read_pressed(&g_screen);
}
