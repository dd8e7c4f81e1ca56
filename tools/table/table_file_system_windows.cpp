/*
 * Does the same file work through Win32 calls on the handle behind a C runtime descriptor. Offsets
 * and sizes are cut to the 32-bit parts those calls take, and the halves they return are joined
 * again. Win32 failures are turned into errno values, so callers handle errors as they do on
 * POSIX.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "app/enemy_file_windows.h"
#include "tools/table/table_file_system.h"

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool identify_handle(HANDLE handle, TableFileIdentity* identity) {
    BY_HANDLE_FILE_INFORMATION info;
    // Takes the invalid handle too, so callers can pass on what handle_of gave them unchecked.
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
        errno = enemy_file_errno_for(GetLastError());
        return false;
    }
    identity->device = info.dwVolumeSerialNumber;
    // Joins the two 32-bit halves: high 1 and low 5 make 0x100000005. The widening comes before
    // the shift, which would otherwise be by the full width of the type.
    identity->inode = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    identity->size = uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    identity->regular =
        GetFileType(handle) == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    return true;
}

// Splits the offset the other way: 0x100000005 becomes Offset 5 and OffsetHigh 1.
OVERLAPPED at(uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

// A plain cast would turn a size of 0x100000000 into 0, which reads as the end of the file. The
// cap makes a short count instead, and the caller must go on from there.
DWORD chunk(size_t size) { return size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size); }

}  // namespace

int table_open(const std::string& path, bool for_writing) {
    const std::wstring wide = enemy_file_utf16(path.c_str());
    // No wide name came out of the path, so it is reported as a file that does not exist.
    if (wide.empty()) {
        errno = ENOENT;
        return -1;
    }
    return _wopen(wide.c_str(), (for_writing ? _O_RDWR : _O_RDONLY) | _O_BINARY | _O_NOINHERIT);
}

int table_close(int fd) { return _close(fd); }

bool table_identify(int fd, TableFileIdentity* identity) { return identify_handle(handle_of(fd), identity); }

bool table_identify_path(const std::string& path, TableFileIdentity* identity) {
    const std::wstring wide = enemy_file_utf16(path.c_str());
    // Attributes only, and folders too (backup semantics), shared with every other opener.
    const HANDLE handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = enemy_file_errno_for(GetLastError());
        return false;
    }
    // Any errno is set in here, before CloseHandle can replace the last error.
    const bool known = identify_handle(handle, identity);
    CloseHandle(handle);
    return known;
}

long long table_read_at(int fd, void* data, size_t size, uint64_t offset) {
    OVERLAPPED position = at(offset);
    DWORD done = 0;
    if (ReadFile(handle_of(fd), data, chunk(size), &done, &position)) return done;
    // A read at an offset past the end fails with this error on Windows, where pread returns 0;
    // callers get the 0 on both systems.
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    errno = enemy_file_errno_for(GetLastError());
    return -1;
}

long long table_write_at(int fd, const void* data, size_t size, uint64_t offset) {
    OVERLAPPED position = at(offset);
    DWORD done = 0;
    if (WriteFile(handle_of(fd), data, chunk(size), &done, &position)) return done;
    errno = enemy_file_errno_for(GetLastError());
    return -1;
}

int table_sync(int fd) {
    // Needs a handle with write access, so the descriptor must have been opened with
    // `for_writing`.
    if (FlushFileBuffers(handle_of(fd))) return 0;
    errno = enemy_file_errno_for(GetLastError());
    return -1;
}

// Windows has no signals to hold: Ctrl-C is ignored while the table is written (Ctrl-Break and
// closing the window still end the program).
struct HeldSignals::Saved {};

// This is one setting for the whole process and not a count: the first destructor to run ends it,
// so two of these objects must not overlap.
HeldSignals::HeldSignals() : saved_(std::make_unique<Saved>()) { SetConsoleCtrlHandler(nullptr, TRUE); }

HeldSignals::~HeldSignals() { SetConsoleCtrlHandler(nullptr, FALSE); }
