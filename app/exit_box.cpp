// The exit box's sittings: the box opened over the main screen, one question or two asked in
// it, the box closed, and the answer handed back to the editor's loop, which carries it out.
#include "app/exit_box.h"
#include "app/changed_question.h"
#include "app/choice_row.h"
#include "app/exit_question.h"

ExitAnswer editor_ask_before_leaving(EditorState* s) {
    editor_open_question_box(s, &s->exit_box);
    ExitAnswer answer = editor_exit_question();
    if (answer == ExitAnswer::save) {
        // Asked in the same box, before the screen is cleared for the save. Any other failure
        // (the file gone, say) is the save's to report.
        const EnemyFileError found = enemy_file_check(&s->file);
        if (found.line == ENEMY_FILE_CHANGED) answer = editor_changed_question(found.change);
    }
    editor_close_question_box(s, &s->exit_box);
    return answer;
}

ExitAnswer editor_ask_about_change(EditorState* s, EnemyFileChange change) {
    editor_open_question_box(s, &s->exit_box);
    const ExitAnswer answer = editor_changed_question(change);
    editor_close_question_box(s, &s->exit_box);
    return answer;
}
