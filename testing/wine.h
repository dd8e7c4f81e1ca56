// Whether a Windows test program runs under Wine rather than Windows, for the few tests of
// behaviour that Wine does not have (each says which when it skips). Always false elsewhere.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

inline bool running_under_wine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
