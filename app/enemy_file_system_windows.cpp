/*
 * Does the data file's system work through wide-character calls, so that names reach Windows as
 * UTF-16. Opening and creating convert the name first and fail with EINVAL when the result is
 * empty; calls on an open stream go from the FILE to its descriptor and, for identity and syncing,
 * on to the HANDLE. Failed Win32 calls there are turned into errno, which callers read as after a
 * C library call.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "app/enemy_file_system.h"
#include "app/enemy_file_system_windows.h"

std::wstring enemy_file_utf16(const char* utf8) {
    // A length of -1 makes the count include the terminator: "abc" gives 4, and the resize below
    // cuts it to 3. Invalid UTF-8 gives 0 instead of replacement characters, which could name
    // another file.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));  // without the terminator
    return wide;
}

void enemy_file_errno_from_last_error() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: errno = EACCES; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_INVALID_HANDLE: errno = EBADF; break;
    default: errno = EIO; break;
    }
}

namespace {

HANDLE handle_of(FILE* file) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))); }

}  // namespace

FILE* enemy_file_system_open(const char* path, const char* mode) {
    const std::wstring wide_path = enemy_file_utf16(path), wide_mode = enemy_file_utf16(mode);
    if (wide_path.empty() || wide_mode.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(wide_path.c_str(), wide_mode.c_str());
}

FILE* enemy_file_system_create(const char* path) {
    const std::wstring wide_path = enemy_file_utf16(path);
    if (wide_path.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = _wopen(wide_path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) _close(fd);
    return file;
}

bool enemy_file_system_may_open(const char* path) {
    const std::wstring wide_path = enemy_file_utf16(path);
    const DWORD attributes = GetFileAttributesW(wide_path.c_str());
    // A name without attributes counts as true, so a missing file is left for the open to report.
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool enemy_file_system_identify(FILE* file, EnemyFileIdentity* identity) {
    const HANDLE handle = handle_of(file);
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
        enemy_file_errno_from_last_error();
        return false;
    }
    identity->device = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined:
    // high 1 and low 2 give 0x100000002.
    identity->file = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    identity->size = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    identity->regular =
        GetFileType(handle) == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    return true;
}

int enemy_file_system_sync(FILE* file) {
    const HANDLE handle = handle_of(file);
    if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return 0;
    enemy_file_errno_from_last_error();
    return -1;
}

int enemy_file_system_truncate(FILE* file, int64_t size) {
    const errno_t error = _chsize_s(_fileno(file), size);
    // _chsize_s returns the error code itself, so it goes into errno without a look at
    // GetLastError.
    if (error == 0) return 0;
    errno = error;
    return -1;
}
