// Output files on Windows: written to a new file beside the output, flushed to the disk, then
// put in its place (output_file.h): by ReplaceFileW over an old file, which keeps the old
// one's attributes and security, and by MoveFileExW elsewhere. Windows has no owner to keep
// apart from the security ReplaceFileW keeps; a read-only file is refused, as an open over it
// would be.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/file_calls.h"
#include "platform/output_file.h"
#include "platform/windows_text.h"

namespace {

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

int last_error() { return platform_errno_for(GetLastError()); }

int write_all(HANDLE handle, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(handle, bytes.data() + done, part, &wrote, nullptr)) return last_error();
        if (wrote == 0) return EIO;
        done += wrote;
    }
    return 0;
}

// Into what is no file (NUL, a console, a pipe).
int write_directly(const std::wstring& path, std::string_view bytes) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return last_error();
    const int error = write_all(handle, bytes);
    CloseHandle(handle);
    return error;
}

// The path made whole, with backslashes: ReplaceFileW as Wine has it fails (ERROR_DIRECTORY) on
// a name with forward slashes or without any folder, which Windows itself takes.
std::wstring full_path(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (written == 0 || written >= size) return path;
    full.resize(written);
    return full;
}

// The path up to its last separator ("C:" of "C:name" included): where the new file goes.
std::wstring folder_prefix(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos) return path.substr(0, separator + 1);
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : std::wstring();
}

HANDLE create_beside(const std::wstring& prefix, std::wstring* name) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name =
            prefix + L".vesk-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial) + L".tmp";
        const HANDLE handle =
            CreateFileW(name->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
    return INVALID_HANDLE_VALUE;
}

// Puts the whole new file in the old one's place. ReplaceFileW that could not give the new
// file the name has removed the old one; the move then gives it the name.
int put_in_place(const std::wstring& temporary, const std::wstring& path, bool replace, bool over_file) {
    if (over_file &&
        ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return 0;
    if (over_file && GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT) return last_error();
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(temporary.c_str(), path.c_str(), flags)) return 0;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? EEXIST : platform_errno_for(error);
}

// Pre: `result` says what has the name now. Sets its error, and whether the new file could
// not even be made.
void write_beside(const std::wstring& path, std::string_view bytes, bool replace, bool over_file, OutputWrite* result) {
    std::wstring temporary;
    enemy_file_hold_signals();
    const HANDLE handle = create_beside(folder_prefix(path), &temporary);
    int error = handle == INVALID_HANDLE_VALUE ? last_error() : 0;
    result->no_new_file = handle == INVALID_HANDLE_VALUE;
    if (handle != INVALID_HANDLE_VALUE) {
        error = write_all(handle, bytes);
        if (error == 0 && !FlushFileBuffers(handle)) error = last_error();
        CloseHandle(handle);
        if (error == 0) error = put_in_place(temporary, path, replace, over_file);
        if (error != 0) DeleteFileW(temporary.c_str());
    }
    enemy_file_release_signals();
    result->error = error;
}

// The user may write the file (its security and any program holding it open allow it).
int may_write(const std::wstring& path) {
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return last_error();
    CloseHandle(handle);
    return 0;
}

OutputWrite replace_file(const std::wstring& path, std::string_view bytes, const BY_HANDLE_FILE_INFORMATION& old,
                         OutputWrite result) {
    if (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        result.error = EACCES;
    } else if (old.nNumberOfLinks > 1) {
        result.refusal = OutputRefusal::hard_links;
        result.links = old.nNumberOfLinks;
    } else if ((result.error = may_write(path)) == 0) {
        write_beside(path, bytes, true, true, &result);
    }
    return result;
}

}  // namespace

OutputWrite platform_write_output(const std::string& path, std::string_view bytes, bool replace) {
    OutputWrite result;
    const std::wstring named_as = platform_utf16(path.c_str());
    if (named_as.empty()) {
        result.error = ENOENT;
        return result;
    }
    const std::wstring wide = full_path(named_as);
    // The name itself, not what a link there points to.
    const HANDLE named = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, SHARE_ALL, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            result.error = last_error();
            return result;
        }
        write_beside(wide, bytes, false, false, &result);
        if (result.error == EEXIST && !result.no_new_file) {  // it came meanwhile
            result.error = 0;
            result.refusal = OutputRefusal::exists;
        }
        return result;
    }
    result.existed = true;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(named) == FILE_TYPE_DISK;
    const bool known = !disk || GetFileInformationByHandle(named, &info);
    if (!known) result.error = last_error();
    CloseHandle(named);
    if (!known) return result;
    if (!disk) {
        result.streamed = true;
        result.error = write_directly(wide, bytes);
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        result.refusal = OutputRefusal::folder;
    } else if (!replace) {
        result.refusal = OutputRefusal::exists;
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        result.replaced_link = true;
        write_beside(wide, bytes, true, false, &result);
    } else {
        return replace_file(wide, bytes, info, result);
    }
    return result;
}
