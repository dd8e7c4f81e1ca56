// The editor's command line: the effects switch, the mouse switch (--no-mouse), the table to
// open, the help and the version.
//
// Every argument counts. `-N`, `-n`, `/N` and `/n` switch the effects off, as does any first
// argument beginning with one of them (`-Nfoo`, `/nothing`), and `--no-effects`; `-h`, `-?`,
// `/?` and `--help` ask for the usage, `--version` for the version. Another argument beginning
// with `-` is an unknown option; after `--` every argument is a table. An argument that is no
// option names the table: a file, or the folder that holds VENEMY.DAT.
#pragma once

#include <cstdint>
#include <string>

#include "app/editor.h"

enum class CommandAction : uint8_t { run, help, version, refuse };

// What the command line asks for and, for a run, the run's options (VENEMY.DAT when it names
// no table).
struct CommandChoice : EditorOptions {
    CommandAction action = CommandAction::run;
    // With CommandAction::refuse: the one line (with its end) saying what was wrong.
    std::string refusal;
};

// Whether the environment's VESK_NO_MOUSE (its value, null when unset) leaves the mouse off: any
// value but an empty one or 0.
bool editor_env_refuses_mouse(const char* vesk_no_mouse);

// Each program reads its command line once, with this, and hands the options to the editor.
CommandChoice editor_read_command_line(int argc, char** argv);

// The usage (--help) and the version line (--version), each ending in a line end.
extern const char* const EDITOR_USAGE;
extern const char* const EDITOR_VERSION_LINE;

// The table file inside `folder`: folder/VENEMY.DAT, with one separator between (on Windows the
// kind the folder's name uses last).
std::string editor_table_in_folder(const std::string& folder);
