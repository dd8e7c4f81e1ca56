// The character encoding of an import's file. Exports are UTF-8, and so must an import be
// unless it is named: a spreadsheet that saves CSV in Windows-1252 (cp1252), as older Excel
// does, writes é as the single byte E9h, which would otherwise fail every text it is in. Such
// a file gets one message that says so and what to do, before anything else is read.
#pragma once

#include <string>
#include <string_view>

#include "tools/table/table_import.h"

enum class TableEncoding { utf8, cp1252 };

// The file's text as UTF-8: as it is when it is UTF-8, converted from Windows-1252 when that is
// named (a file that begins with the UTF-8 byte-order mark is UTF-8 all the same). False, with
// the one problem that says where and why, when it is not what it should be.
bool table_input_to_utf8(std::string_view raw, TableEncoding encoding, std::string* utf8, ImportProblem* problem);
