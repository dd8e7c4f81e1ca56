/*
 * Reads and writes whole files through the C runtime's descriptor calls, at most CHUNK bytes at a
 * time. Both path functions open through open_wide, which converts the name and adds binary mode,
 * and both readers share read_all. Errors come back as errno values, with EIO when errno is zero.
 */
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/whole_file.h"
#include "platform/windows_text.h"

namespace {

constexpr unsigned CHUNK = 1u << 16;

int open_wide(const std::string& path, int flags, int* fd) {
    const std::wstring wide = platform_utf16(path.c_str());
    if (wide.empty()) return ENOENT;
    *fd = _wopen(wide.c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    return *fd >= 0 ? 0 : (errno != 0 ? errno : EIO);
}

// Reads the descriptor to its end, or past `limit`.
int read_all(int fd, size_t limit, std::string* text) {
    text->clear();
    char buffer[CHUNK];
    int error = 0;
    for (;;) {
        const int n = _read(fd, buffer, CHUNK);
        if (n < 0) error = errno != 0 ? errno : EIO;
        if (n <= 0) break;
        text->append(buffer, static_cast<size_t>(n));
        // Tested after the append, so `text` can end up to CHUNK bytes past the limit: with a
        // limit of 10, a first read of 100 bytes leaves all 100 in `text` and gives EFBIG.
        if (text->size() > limit) {
            error = EFBIG;
            break;
        }
    }
    return error;
}

}  // namespace

int platform_read_whole_file(const std::string& path, size_t limit, std::string* text) {
    int fd = -1;
    if (const int error = open_wide(path, _O_RDONLY, &fd); error != 0) return error;
    const int error = read_all(fd, limit, text);
    _close(fd);
    return error;
}

// Standard input is in binary from the start (platform_tool_start).
int platform_read_standard_input(size_t limit, std::string* text) { return read_all(0, limit, text); }

int platform_write_whole_file(const std::string& path, const std::string& text) {
    int fd = -1;
    if (const int error = open_wide(path, _O_WRONLY | _O_CREAT | _O_TRUNC, &fd); error != 0) return error;
    int error = 0;
    for (size_t done = 0; done < text.size() && error == 0;) {
        const unsigned part = static_cast<unsigned>(std::min<size_t>(text.size() - done, CHUNK));
        const int n = _write(fd, text.data() + done, part);
        // A write that takes nothing counts as a failure, or the loop would never end.
        if (n <= 0) error = errno != 0 ? errno : EIO;
        else done += static_cast<size_t>(n);
    }
    // An earlier write error is kept over one from the close.
    if (_close(fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}
