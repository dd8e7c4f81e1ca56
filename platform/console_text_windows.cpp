// A Windows console takes characters: the text goes to it as UTF-16 through WriteConsoleW, so
// that neither the console's code page (437 or 850 by default) nor the C runtime's conversion
// of narrow text garbles it. A pipe or a file takes the UTF-8 bytes through the C stream.
#include <windows.h>

#include <io.h>

#include <algorithm>
#include <string>

#include "platform/console_text.h"

namespace {

// At most this many UTF-16 units to a WriteConsoleW: older consoles refuse a write of more
// than 64 KiB.
constexpr size_t CONSOLE_WRITE_UNITS = 8192;

HANDLE console_of(FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The UTF-16 form of `utf8` with each line ending in CR LF; a byte that is no UTF-8 shows as
// U+FFFD.
std::wstring console_characters(std::string_view utf8) {
    std::string lines;
    lines.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) lines += '\r';
        lines += utf8[i];
    }
    if (lines.empty()) return {};
    const int size = static_cast<int>(lines.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, lines.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, lines.data(), size, wide.data(), units);
    return wide;
}

bool write_characters(HANDLE console, const std::wstring& text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t units = std::min(CONSOLE_WRITE_UNITS, text.size() - at);
        // A surrogate pair goes whole into one write.
        if (at + units < text.size() && IS_HIGH_SURROGATE(text[at + units - 1])) --units;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data() + at, static_cast<DWORD>(units), &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

}  // namespace

bool platform_write_text(FILE* stream, std::string_view utf8) {
    const HANDLE console = console_of(stream);
    if (!console) return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    std::fflush(stream);  // whatever the C stream still holds goes first
    return write_characters(console, console_characters(utf8));
}

bool platform_stream_is_console(FILE* stream) { return console_of(stream) != nullptr; }
