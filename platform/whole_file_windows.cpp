/*
 * Reads and writes whole files through the C runtime's descriptors, and tells whether a path names
 * the file that standard input reads. Both path-taking transfers open through open_wide, which
 * turns the UTF-8 name into UTF-16 and forces binary, then loop in chunks until done or failed,
 * and close the descriptor either way. Results are 0 or an errno value. The identity check works
 * on Windows handles instead, and answers false whenever either side cannot be looked at.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/whole_file.h"
#include "platform/windows_text.h"

namespace {

constexpr unsigned CHUNK = 1u << 16;

// Binary mode matters both ways: text mode would change line ends and take a 0x1A byte as the end
// when reading. The permission bits count only when _O_CREAT makes a new file.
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
        // Tested after the append, so a file of exactly `limit` bytes passes, and on EFBIG `text`
        // keeps what was read, at most one chunk over. With limit 199999 and 200000 bytes, full
        // chunks reach 196608 and the last read trips it.
        if (text->size() > limit) {
            error = EFBIG;
            break;
        }
    }
    return error;
}

// The file's identity and size. FileIdInfo, not GetFileInformationByHandle, which Wine refuses
// on a standard input it made of a file.
bool identity_of(HANDLE handle, FILE_ID_INFO* id, FILE_STANDARD_INFO* standard) {
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandleEx(handle, FileIdInfo, id, sizeof *id) &&
           GetFileInformationByHandleEx(handle, FileStandardInfo, standard, sizeof *standard) && !standard->Directory;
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

// The same file has the same identity and size. Wine gives standard input's volume as 0: a
// volume is compared only where both are known.
bool platform_is_standard_input(const std::string& path) {
    FILE_ID_INFO input{}, named{};
    FILE_STANDARD_INFO input_size{}, named_size{};
    const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
    if (standard_input == nullptr || standard_input == INVALID_HANDLE_VALUE ||
        !identity_of(standard_input, &input, &input_size))
        return false;
    const std::wstring wide = platform_utf16(path.c_str());
    if (wide.empty()) return false;
    // Links are followed, since the open does not ask for the reparse point itself. The backup
    // flag lets a folder open too, which identity_of then turns down.
    const HANDLE file =
        CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = identity_of(file, &named, &named_size);
    CloseHandle(file);
    const bool same_volume = input.VolumeSerialNumber == named.VolumeSerialNumber || input.VolumeSerialNumber == 0 ||
                             named.VolumeSerialNumber == 0;
    // File ids are unique only within a volume, so the size helps tell files apart when a volume
    // is unknown.
    return known && same_volume && std::memcmp(&input.FileId, &named.FileId, sizeof input.FileId) == 0 &&
           input_size.EndOfFile.QuadPart == named_size.EndOfFile.QuadPart;
}

int platform_write_whole_file(const std::string& path, const std::string& text) {
    int fd = -1;
    if (const int error = open_wide(path, _O_WRONLY | _O_CREAT | _O_TRUNC, &fd); error != 0) return error;
    int error = 0;
    for (size_t done = 0; done < text.size() && error == 0;) {
        const unsigned part = static_cast<unsigned>(std::min<size_t>(text.size() - done, CHUNK));
        const int n = _write(fd, text.data() + done, part);
        if (n <= 0)
            error = errno != 0 ? errno : EIO;
        else
            done += static_cast<size_t>(n);
    }
    // An earlier write error is kept over one from the close.
    if (_close(fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}
