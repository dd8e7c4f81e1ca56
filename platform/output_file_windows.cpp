/*
 * Opens the output file by its UTF-16 name and wraps the descriptor in a binary stdio stream.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/windows_text.h"
#include "platform/output_file.h"

FILE* open_output_file(const char* path, bool replace) {
    const std::wstring wide = platform_utf16(path);
    if (wide.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const int exclusive = replace ? _O_TRUNC : _O_EXCL;
    const int fd = _wopen(wide.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | exclusive, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    FILE* file = _fdopen(fd, "wb");
    // The stream takes over the descriptor only when _fdopen succeeds; after a failure it must be
    // closed here.
    if (file == nullptr) _close(fd);
    return file;
}
