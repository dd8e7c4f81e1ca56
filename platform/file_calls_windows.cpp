// The data file layer's system calls on Windows. Handles are C runtime descriptors over Win32
// file handles opened with every sharing mode, so that a second editor, the table tool and the
// journal's removal are never refused by an open handle. The lock bytes are LockFileEx byte
// locks at 1 GiB, beyond any table; they are mandatory on Windows, but nothing reads or writes
// there. Windows does not name the process holding a lock: the holder is "unknown" (-1). Nor
// does it ask for write access: a handle open for reading only may take a byte lock of either
// kind. A shared lock in the way is told apart (a shared lock of our own goes with it); an
// exclusive one cannot be told from a writer's.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/file_calls.h"
#include "platform/windows_text.h"

namespace {

constexpr uint64_t LOCK_BASE = uint64_t{1} << 30;
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD MAX_TRANSFER = 1u << 30;

int last_error() { return platform_errno_for(GetLastError()); }

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// A file removed while another handle holds it open stays, "delete pending", until that handle
// is closed: a handle that says so is taken as gone, as POSIX has it, so that a save never
// writes to a table on its way out. (Wine neither says so nor refuses the open: there a save
// can still reach a removed table that the editor holds open.)
bool delete_pending(HANDLE handle) {
    FILE_STANDARD_INFO standard{};
    return GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) && standard.DeletePending;
}

// A reparse point (a symbolic link or a junction) is seen as such only where it was opened
// with FILE_FLAG_OPEN_REPARSE_POINT; elsewhere the open went through it.
EnemyFileKind kind_of(HANDLE handle, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EnemyFileKind::symlink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EnemyFileKind::folder;
    return GetFileType(handle) == FILE_TYPE_DISK ? EnemyFileKind::regular : EnemyFileKind::other;
}

int facts_of(HANDLE handle, EnemyFileFacts* facts) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return last_error();
    if (delete_pending(handle)) return ENOENT;
    facts->device = info.dwVolumeSerialNumber;
    facts->inode = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
    facts->size = static_cast<int64_t>(uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    facts->kind = kind_of(handle, info.dwFileAttributes);
    // Windows has an attribute where POSIX has modes: read-only or not. Who else may write is
    // the ACL's to say, not these bits: they never say "others may write".
    facts->permissions = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0644;
    // Nor has Windows a user id to compare: every file counts as the user's own.
    facts->owner = 0;
    facts->links = info.nNumberOfLinks;
    return 0;
}

// A descriptor for the handle, which it then owns; -1 (the handle closed) when there is none.
int descriptor_for(HANDLE handle, bool writable) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), (writable ? _O_RDWR : _O_RDONLY) | _O_BINARY);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

HANDLE open_handle(const char* path, DWORD access, DWORD disposition, DWORD flags) {
    const std::wstring wide = platform_utf16(path);
    if (wide.empty()) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileW(wide.c_str(), access, SHARE_ALL, nullptr, disposition, flags, nullptr);
}

OVERLAPPED at(uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

int file_facts(int handle, EnemyFileFacts* facts) { return facts_of(handle_of(handle), facts); }

int path_facts(const char* path, EnemyFileFacts* facts) {
    // Attributes only, folders too (backup semantics); links are followed, as by stat().
    const HANDLE handle = open_handle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return last_error();
    const int error = facts_of(handle, facts);
    CloseHandle(handle);
    return error;
}

int open_table(const char* path, bool update, int* handle, EnemyFileFacts* facts) {
    *handle = -1;
    *facts = {};
    // A folder in the table's place opens (backup semantics) only to be refused below, as on
    // POSIX; Windows has no FIFO that a plain name could lead to.
    const HANDLE h =
        open_handle(path, GENERIC_READ | (update ? GENERIC_WRITE : 0), OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    const int error = facts_of(h, facts);
    if (error != 0 || !facts->regular()) {
        CloseHandle(h);
        return error;
    }
    *handle = descriptor_for(h, update);
    return *handle >= 0 ? 0 : EMFILE;
}

int read_at(int handle, void* data, size_t size, int64_t offset, size_t* got) {
    *got = 0;
    auto* bytes = static_cast<char*>(data);
    while (*got < size) {
        OVERLAPPED position = at(static_cast<uint64_t>(offset) + *got);
        DWORD n = 0;
        const DWORD want = size - *got > MAX_TRANSFER ? MAX_TRANSFER : static_cast<DWORD>(size - *got);
        if (!ReadFile(handle_of(handle), bytes + *got, want, &n, &position)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return last_error();
        }
        if (n == 0) break;
        *got += n;
    }
    return 0;
}

int write_at(int handle, const void* data, size_t size, int64_t offset) {
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        OVERLAPPED position = at(static_cast<uint64_t>(offset) + done);
        DWORD n = 0;
        const DWORD want = size - done > MAX_TRANSFER ? MAX_TRANSFER : static_cast<DWORD>(size - done);
        if (!WriteFile(handle_of(handle), bytes + done, want, &n, &position)) return last_error();
        if (n == 0) return EIO;  // a write that takes nothing would never end
        done += n;
    }
    return 0;
}

int sync_file(int handle) { return FlushFileBuffers(handle_of(handle)) ? 0 : last_error(); }

int truncate_file(int handle, int64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return SetFileInformationByHandle(handle_of(handle), FileEndOfFileInfo, &end, sizeof end) ? 0 : last_error();
}

int create_new(const char* path, unsigned permissions, int* handle) {
    *handle = -1;
    const DWORD attributes = permissions & 0200 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    const HANDLE h = open_handle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, attributes);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    *handle = descriptor_for(h, true);
    return *handle >= 0 ? 0 : EMFILE;
}

int link_facts(const char* path, EnemyFileFacts* facts) {
    const HANDLE handle = open_handle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE) return last_error();
    const int error = facts_of(handle, facts);
    CloseHandle(handle);
    return error;
}

int open_journal(const char* path, int* handle, EnemyFileFacts* facts) {
    *handle = -1;
    *facts = {};
    // Not through a link (O_NOFOLLOW): the reparse point itself opens, and is refused as one.
    const HANDLE h =
        open_handle(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    const int error = facts_of(h, facts);
    if (error == 0 && facts->kind == EnemyFileKind::symlink) {
        CloseHandle(h);
        return ELOOP;
    }
    if (error != 0 || !facts->regular()) {
        CloseHandle(h);
        return error;
    }
    *handle = descriptor_for(h, false);
    return *handle >= 0 ? 0 : EMFILE;
}

int remove_file(const char* path) {
    const std::wstring wide = platform_utf16(path);
    return !wide.empty() && DeleteFileW(wide.c_str()) ? 0 : last_error();
}

// NTFS logs a folder's entries as it changes them; the folder's own flush is taken where the
// file system allows it (it needs write access to the folder) and skipped where it does not.
int sync_folder(const char* folder) {
    const HANDLE h = open_handle(folder, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED ? 0 : platform_errno_for(error);
    }
    const bool flushed = FlushFileBuffers(h);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (flushed || error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION) return 0;
    return platform_errno_for(error);
}

std::string parent_of(const std::string& folder) {
    const size_t slash = folder.find_last_of("/\\");
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && folder[1] == ':')) return folder.substr(0, slash + 1);  // a root
    return folder.substr(0, slash);
}

int make_folders(const char* folder) {
    EnemyFileFacts facts;
    if (path_facts(folder, &facts) == 0) return facts.regular() ? ENOTDIR : 0;
    const std::string parent = parent_of(folder);
    if (parent != folder) {
        const int error = make_folders(parent.c_str());
        if (error != 0) return error;
    }
    const std::wstring wide = platform_utf16(folder);
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return last_error();
    return 0;
}

// What each handle holds on each lock byte. POSIX changes a lock's kind in place; Windows
// stacks locks, so a change gives the old lock back first.
struct HeldLock {
    int handle;
    EnemyLockByte byte;
    EnemyLockKind kind;
};
std::mutex g_locks_mutex;
HeldLock g_locks[16];

// Pre: g_locks_mutex is held. The entry of the handle's byte, or a free one made so; null when
// all are taken (more locks than a program holds).
HeldLock* held_lock(int handle, EnemyLockByte byte) {
    for (HeldLock& l : g_locks)
        if (l.kind != EnemyLockKind::unlock && l.handle == handle && l.byte == byte) return &l;
    for (HeldLock& l : g_locks)
        if (l.kind == EnemyLockKind::unlock) {
            l.handle = handle;
            l.byte = byte;
            return &l;
        }
    return nullptr;
}

uint64_t lock_offset(EnemyLockByte byte) { return LOCK_BASE + (byte == EnemyLockByte::in_use ? 0 : 1); }

bool lock_range(HANDLE h, EnemyLockByte byte, EnemyLockKind kind) {
    OVERLAPPED position = at(lock_offset(byte));
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == EnemyLockKind::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    return LockFileEx(h, flags, 0, 1, 0, &position);
}

void unlock_range(HANDLE h, EnemyLockByte byte) {
    OVERLAPPED position = at(lock_offset(byte));
    UnlockFileEx(h, 0, 1, 0, &position);
}

// Pre: an exclusive lock on the byte was just refused. Whether the others hold it only shared:
// a shared lock of this handle's goes with theirs then, and is given back at once.
bool held_only_shared(HANDLE h, EnemyLockByte byte) {
    if (!lock_range(h, byte, EnemyLockKind::shared)) return false;
    unlock_range(h, byte);
    return true;
}

int lock_byte(int handle, EnemyLockByte byte, EnemyLockKind kind, EnemyLockHolder* holder) {
    *holder = {};
    const HANDLE h = handle_of(handle);
    std::lock_guard guard(g_locks_mutex);
    HeldLock* entry = held_lock(handle, byte);
    if (entry == nullptr) return ENOMEM;  // more locks than a program holds: not "unsupported"
    EnemyLockKind& held = entry->kind;
    if (held == kind) return 0;
    const EnemyLockKind before = held;
    if (before != EnemyLockKind::unlock) unlock_range(h, byte);
    held = EnemyLockKind::unlock;
    if (kind == EnemyLockKind::unlock) return 0;
    if (lock_range(h, byte, kind)) {
        held = kind;
        return 0;
    }
    const DWORD error = GetLastError();
    const bool in_the_way = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
    if (in_the_way) {
        holder->process = -1;  // Windows does not say who
        holder->read_lock = kind == EnemyLockKind::exclusive && held_only_shared(h, byte);
    }
    if (before != EnemyLockKind::unlock && lock_range(h, byte, before)) held = before;  // as it was
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return EOPNOTSUPP;
    return in_the_way ? EAGAIN : platform_errno_for(error);
}

int lock_holder(int handle, EnemyLockByte byte, EnemyLockHolder* holder) {
    *holder = {};
    const HANDLE h = handle_of(handle);
    // An exclusive lock of this handle's is refused while anyone holds the byte at all; a shared
    // one only while someone holds it exclusively. Each is given back at once.
    if (lock_range(h, byte, EnemyLockKind::exclusive)) {
        unlock_range(h, byte);
        return 0;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) return platform_errno_for(error);
    holder->process = -1;
    holder->read_lock = held_only_shared(h, byte);
    return 0;
}

// The path a name leads to, as the file system names the open file: "\\?\C:\..." without its
// "\\?\" (or "\\?\UNC\" as "\\").
int resolve(const char* path, std::string* resolved) {
    const HANDLE h = open_handle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    wchar_t name[4096];
    const DWORD n = GetFinalPathNameByHandleW(h, name, 4096, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (n == 0 || n >= 4096) return n == 0 ? platform_errno_for(error) : ENAMETOOLONG;
    std::wstring text(name, n);
    if (text.rfind(L"\\\\?\\UNC\\", 0) == 0)
        text = L"\\\\" + text.substr(8);
    else if (text.rfind(L"\\\\?\\", 0) == 0)
        text = text.substr(4);
    *resolved = platform_utf8(text.c_str());
    return resolved->empty() ? ENOENT : 0;
}

// Closing a handle gives its locks back; what it held is forgotten, as its number may come
// again for another file.
int close_file(int handle) {
    {
        std::lock_guard guard(g_locks_mutex);
        for (HeldLock& l : g_locks)
            if (l.handle == handle) l.kind = EnemyLockKind::unlock;
    }
    return _close(handle) == 0 ? 0 : (errno != 0 ? errno : EIO);
}

uint32_t effective_user() { return 0; }  // as every file's owner (facts_of)

const EnemyFileOs* g_os = &ENEMY_FILE_SYSTEM_CALLS;

// The held-back console events: the first hold installs a control handler, which Windows calls
// before the ones installed earlier (the console's, which ends the program); while a save
// holds, it waits for the release, then lets the event go on to them.
std::mutex g_hold_mutex;
int g_hold_depth = 0;
HANDLE g_released = nullptr;  // signalled while nothing holds

BOOL WINAPI wait_for_release(DWORD) {
    WaitForSingleObject(g_released, INFINITE);
    return FALSE;
}

}  // namespace

const EnemyFileOs ENEMY_FILE_SYSTEM_CALLS = {
    open_table,  file_facts,    path_facts, link_facts,  read_at,        write_at,
    sync_file,   truncate_file, close_file, create_new,  open_journal,   remove_file,
    sync_folder, make_folders,  lock_byte,  lock_holder, effective_user, resolve,
};

bool enemy_file_locks_unsupported(int error) { return error == EOPNOTSUPP; }

void enemy_file_set_os(const EnemyFileOs* os) { g_os = os != nullptr ? os : &ENEMY_FILE_SYSTEM_CALLS; }
const EnemyFileOs& enemy_file_os() { return *g_os; }

std::wstring platform_utf16(const char* utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 1) return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), n);
    wide.resize(static_cast<size_t>(n - 1));  // without the terminator
    return wide;
}

std::string platform_utf8(const wchar_t* utf16) {
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string text(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, text.data(), n, nullptr, nullptr);
    text.resize(static_cast<size_t>(n - 1));
    return text;
}

int platform_errno_for(unsigned long windows_error) {
    switch (windows_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    default: return EIO;
    }
}

std::string enemy_file_state_folder() {
    // The user's local application data, the Windows place for state that stays on the machine.
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || local[0] == L'\0') return {};
    const std::string folder = platform_utf8(local);
    return folder.empty() ? folder : folder + "\\vesk-edit";
}

void enemy_file_hold_signals() {
    std::lock_guard guard(g_hold_mutex);
    if (g_released == nullptr) {
        g_released = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        SetConsoleCtrlHandler(wait_for_release, TRUE);
    }
    if (g_hold_depth++ == 0) ResetEvent(g_released);
}

void enemy_file_release_signals() {
    std::lock_guard guard(g_hold_mutex);
    if (g_hold_depth == 0 || --g_hold_depth > 0) return;
    SetEvent(g_released);
}

void enemy_file_pause_ms(int ms) { Sleep(static_cast<DWORD>(ms)); }
