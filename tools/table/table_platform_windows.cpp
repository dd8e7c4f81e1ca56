/*
 * Switches stdout and stdin to binary, so that line ends pass untranslated, and copies the
 * arguments out of the local Utf8Arguments before it is destroyed.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "app/enemy_file_arguments.h"
#include "tools/table/table_platform.h"

std::vector<std::string> table_platform_start(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    Utf8Arguments arguments(argc, argv);
    return std::vector<std::string>(arguments.argv(), arguments.argv() + arguments.argc());
}
