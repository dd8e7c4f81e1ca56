#include "terminal/own_console.h"

#include <windows.h>

#include "terminal/wine_terminal_windows.h"

namespace {

constexpr wchar_t PROMPT[] = L"Press a key to close this window.";

// A key that says something: not Shift, Ctrl, Alt, a Windows key or a lock key alone.
bool is_a_key_press(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return false;
    switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return false;
    default: return true;
    }
}

}  // namespace

bool console_is_own_window() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1 && !wine_in_unix_terminal();
}

void console_wait_before_closing() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(in, &mode)) return;  // the keys come from elsewhere: none to wait for
    FlushConsoleInputBuffer(in);             // a key typed before the question is no answer
    const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteConsoleW(out, PROMPT, static_cast<DWORD>(sizeof PROMPT / sizeof PROMPT[0] - 1), &written, nullptr);
        CloseHandle(out);
    }
    for (;;) {
        INPUT_RECORD record;
        DWORD got = 0;
        if (!ReadConsoleInputW(in, &record, 1, &got)) return;  // the console has gone
        if (got == 1 && is_a_key_press(record)) return;
    }
}
