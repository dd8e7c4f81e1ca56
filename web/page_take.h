// A table read into the running editor's from a file the page was given (an import, a mod), and
// taken as an edit in the editor's own course.
#pragma once

#include <functional>
#include <string>

#include "web/page_table_tool.h"  // PageImport

// Reads the file into the table the editor holds: the table to take, or the lines of a refusal.
using PageRead = std::function<PageImport(const EnemyTable& current)>;

// Hands `read` to the running editor: what the page says of it, a line each, or "" when the
// lines come later through importDone. The editor takes a table only while its main screen
// waits for a command key, where it is handed over in the editor's own course (it draws the
// main screen anew, which waits for the retrace). While a box waits for a key the file is
// refused at once with `waits`; while the editor is between screens (a box opening or closing,
// a redraw) it is held, and read where the editor next waits for a key: taken if the main
// screen waits then, else refused through importDone. Pre: `read` owns what it reads (it may be
// kept past the call).
std::string page_take(const PageRead& read, const char* waits);
