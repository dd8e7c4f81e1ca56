/*
 * Puts both standard streams in binary, then gathers the arguments.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/arguments.h"
#include "platform/tool_start.h"

std::vector<std::string> platform_tool_start(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    // The returned strings are copies, so they outlive this local object.
    Utf8Arguments arguments(argc, argv);
    return std::vector<std::string>(arguments.argv(), arguments.argv() + arguments.argc());
}
