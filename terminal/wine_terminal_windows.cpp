#include "terminal/wine_terminal_windows.h"

#include <winternl.h>

namespace {

// ntdll's Wine-only export: a Windows handle for a Unix file descriptor.
using FdToHandle = LONG(__cdecl*)(int fd, unsigned access, unsigned attributes, HANDLE* handle);
// What kind of device a handle is on (FileFsDeviceInformation): Wine says FILE_DEVICE_NULL for
// /dev/null and /dev/zero, and another kind for a terminal.
using QueryVolume = LONG(NTAPI*)(HANDLE file, IO_STATUS_BLOCK* status, void* info, ULONG size, int kind);
struct DeviceInformation {
    ULONG device_type;
    ULONG characteristics;
};
constexpr int DEVICE_INFORMATION_CLASS = 4;  // FileFsDeviceInformation
constexpr ULONG DEVICE_NULL = 0x15;          // FILE_DEVICE_NULL

constexpr int UNIX_STANDARD_OUTPUT = 1;

// ntdll's `name`, when running under Wine; null on Windows itself.
void (*wine_export(const char* name))() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) return nullptr;
    return reinterpret_cast<void (*)()>(GetProcAddress(ntdll, name));
}

}  // namespace

HANDLE wine_unix_terminal_output() {
    const auto fd_to_handle = reinterpret_cast<FdToHandle>(wine_export("wine_server_fd_to_handle"));
    HANDLE handle = nullptr;
    if (!fd_to_handle || fd_to_handle(UNIX_STANDARD_OUTPUT, GENERIC_WRITE | SYNCHRONIZE, 0, &handle) != 0)
        return nullptr;
    return handle;
}

bool wine_in_unix_terminal() {
    const auto query = reinterpret_cast<QueryVolume>(wine_export("NtQueryVolumeInformationFile"));
    const HANDLE output = query ? wine_unix_terminal_output() : nullptr;
    if (!output) return false;
    IO_STATUS_BLOCK status{};
    DeviceInformation device{};
    const bool terminal = GetFileType(output) == FILE_TYPE_CHAR &&
                          query(output, &status, &device, sizeof device, DEVICE_INFORMATION_CLASS) == 0 &&
                          device.device_type != DEVICE_NULL;
    CloseHandle(output);
    return terminal;
}
