/*
 * Finds Wine by an ntdll export that Windows lacks, then has a second one turn Unix descriptor 1
 * into a Windows handle. When either step fails the result is null, and tty_open() writes to the
 * console handle instead.
 */
#include "terminal/wine_terminal_windows.h"

namespace {

// ntdll's Wine-only export: a Windows handle for a Unix file descriptor.
using FdToHandle = LONG(__cdecl*)(int fd, unsigned access, unsigned attributes, HANDLE* handle);

constexpr int UNIX_STANDARD_OUTPUT = 1;

}  // namespace

HANDLE wine_unix_terminal_output() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return nullptr;  // Windows itself
    const auto fd_to_handle = reinterpret_cast<FdToHandle>(
        reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "wine_server_fd_to_handle")));
    HANDLE handle = nullptr;
    // A status of 0 means success.
    if (!fd_to_handle || fd_to_handle(UNIX_STANDARD_OUTPUT, GENERIC_WRITE | SYNCHRONIZE, 0, &handle) != 0)
        return nullptr;
    return handle;
}
