// A terminal takes the UTF-8 bytes themselves: the text goes out as it is.
#include "platform/console_text.h"

bool platform_write_text(FILE* stream, std::string_view utf8) {
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

bool platform_stream_is_console(FILE*) { return false; }
