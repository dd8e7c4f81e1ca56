// The editor's entry point and the stages a run goes through: its options, its state, the start
// (boxes built, table loaded, screen prepared), one pass of the main loop, and the finish
// (screen cleared, table saved when chosen). The editor runs inside a PcSession
// (screen/pc_session.h) that the program started on the console it chose. Each of the editor's
// own files has its header beside it (main_screen.h, commands.h, ...), for the editor alone and
// its tests; other folders include this one, command_line.h, outcome_lines.h and saying_split.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "boxes/popup_box.h"
#include "data/enemy_file.h"
#include "effects/palette.h"

inline constexpr int EXIT_NORMAL = ENEMY_FILE_EXIT_OPEN;            // also when the file cannot be opened
inline constexpr int EXIT_INCOMPLETE = ENEMY_FILE_EXIT_INCOMPLETE;  // not all 131 records read or written
inline constexpr int EDITOR_RUNNING = 0;                            // editor_start: the main loop may begin

// How a run goes, as the command line (editor_read_command_line) or the page asks for it.
struct EditorOptions {
    bool effects = true;  // off: boxes drawn at once, no fades
    bool mouse = true;    // off: the console is not asked for the pointer (--no-mouse)
    // The table to load and save, as the user named it (a folder followed by /VENEMY.DAT).
    std::string table_path = ENEMY_FILE_NAME;
};

// What became of the table in a run, for the lines the program prints once the terminal is
// given back.
enum class TableOutcome : uint8_t { untouched, load_failed, saved, save_failed };
struct EditorOutcome {
    TableOutcome table = TableOutcome::untouched;
    EnemyFileError error{};  // of the failed load, or of the last failed save
    std::string table_path;  // as the command line named it
    int64_t file_size = -1;  // of a table too short to load; -1 when not known
    std::string journal;     // the journal (or state folder) a failure was about, when one was
                             // (EnemyRecovery::journal, EnemyFile::failed_journal)
    // What the open found and the last save left that the operator should hear of (a journal
    // put back, waiting, removed or left alone; one a save could not remove), "PATH: what".
    std::vector<std::string> notes;
};

// The operator's answer on the way out of the editor, as the exit question and the question
// about a file changed on disk give it.
enum class ExitAnswer : uint8_t {
    back,       // back to the main screen with every edit kept: the main loop goes on
    save,       // save, but only over the file loaded and while it holds what was loaded
    overwrite,  // save over whatever file the table's name names now
    leave,      // end without saving
};

struct EditorState {
    uint8_t level = 0;
    uint8_t monster = 0;
    bool effects = true;
    bool modified = false;
    // The last answer on the way out: back while the main loop goes on; what editor_finish
    // carries out once it is anything else.
    ExitAnswer exit_answer = ExitAnswer::back;
    char spfx_text[10] = "";
    PaletteSnapshot palette_snapshot{};
    PopupBox name_box, number_box, exit_box, weapon_box, saying_box;
    PopupBox notice_box;  // the start-up notice
    PopupBox help_box;    // F1
    char edit_buffer[100] = "";
    // The monster table, loaded once at the start and written by the save (again after a save
    // that failed, when the operator answers yes once more).
    EnemyTable table{};
    // Where the table is loaded from and saved to, as the command line named it (a folder
    // followed by /VENEMY.DAT); every load, save, journal and lock of the editor takes its path
    // from here.
    std::string table_path = ENEMY_FILE_NAME;
    // The loaded file: its identity, its bytes as loaded and its "in use" lock, held open from
    // the load to the end of the run.
    EnemyFile file;
    // What became of the table so far: the last save's result, or the failed load. Its
    // table_path is filled in by editor_run.
    EditorOutcome outcome;
    // The main screen, and nothing over it, waits for a command key (editor_take_table).
    bool waiting_for_command = false;
    // The table as loaded and first shown (its texts terminated), kept through the run and its
    // save: what the web page's mod and balance report take the changes from.
    EnemyTable opened{};
};

// Runs the editor with the options; returns the process exit status, and what became of the
// table in *outcome when given. Pre: a PcSession lives.
int editor_run(const EditorOptions& options, EditorOutcome* outcome = nullptr);
// The same run from a command line, read first into the options. Pre: the line asks for a run
// (a program answers help, version and refusals itself, having read the line once).
int editor_run(int argc, char** argv, EditorOutcome* outcome = nullptr);
// The same run in a state the caller holds, so that it may hand the editor a table meanwhile
// (editor_take_table); the outcome is state->outcome, its table_path filled in.
int editor_run_in(EditorState* state, const EditorOptions& options);

// A table changed from outside the keyboard (the web page's import), taken as an edit: it
// replaces the table, counts as a change to save, and is shown at once. Only while the main
// screen waits for a command key, since a box over it holds a field's text or a question:
// false then, and nothing is taken.
bool editor_take_table(EditorState* state, const EnemyTable& table);

// The three stages of editor_run, for tests that drive the main loop pass by pass.
// Builds the boxes, loads the table, prepares the screen; EDITOR_RUNNING, or the exit status
// of a failed start (the boxes are destroyed then).
int editor_start(EditorState* state, const EditorOptions& options);
// One pass of the main loop: draw and show the main screen, wait for a command key, carry it
// out. Esc (or Ctrl-C) gives the answer on the way out: leave when nothing was changed, else
// the exit question's.
void editor_step(EditorState* state);
// Whether the main loop is over: the way out was answered with something other than back.
inline bool editor_leaving(const EditorState& state) { return state.exit_answer != ExitAnswer::back; }
// After the loop: clear the screen, carry out the answer (save, or overwrite, or leave),
// destroy the boxes; the exit status. A save that fails is shown and the question asked again,
// every edit kept, until a save succeeds or the answer is leave: EDITOR_RUNNING when the
// operator went back to the main screen instead (the loop goes on, and editor_finish follows
// it again).
int editor_finish(EditorState* state);
