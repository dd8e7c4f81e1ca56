// vesk-console-input: what the Windows console tests do to the console of an editor running
// under Wine from outside it. Wine's console host in a terminal makes key events of the
// terminal's bytes but no mouse events, so the mouse events are written into the console's
// input here, as a console host writes them for a mouse; and the console's input mode is read
// here, of a new console and of the editor's while it runs.
//
// The editor is the running vesk-edit.exe whose command line holds MARKER (the tests name a
// table folder of their own), whose console this process attaches to.
//
//   vesk-console-input own-mode                      prints this console's input mode (hex)
//   vesk-console-input mode MARKER                   prints the input mode of the editor's console
//   vesk-console-input click MARKER COLUMN ROW [shift]     the left button pressed and released
//   vesk-console-input wheel MARKER COLUMN ROW TURN [shift] the wheel turned TURN (120 a notch,
//   vesk-console-input hwheel MARKER COLUMN ROW TURN        away from the user, or right, > 0)
//
// COLUMN and ROW are 0-based cells of the console's window; the events carry the cells of its
// screen buffer, as a console's do. Status 0, or 1 with a line on standard error.
#include <windows.h>

// After windows.h, which they need:
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "vesk-console-input: %s (error %lu)\n", what, GetLastError());
    return 1;
}

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

// The command line of `process`, read from its parameters as its loader left them.
std::wstring command_line_of(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return {};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (!ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) ||
        !ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr))
        return {};
    std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (!ReadProcessMemory(process, parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length, nullptr))
        return {};
    return line;
}

// The process id of the running vesk-edit.exe whose command line holds `marker`; 0 for none.
DWORD find_editor(const char* marker) {
    const std::wstring wanted(marker, marker + std::strlen(marker));  // the tests' markers are ASCII
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"vesk-edit.exe") != 0) continue;
        const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, entry.th32ProcessID);
        if (!process) continue;
        if (command_line_of(process).find(wanted) != std::wstring::npos) found = entry.th32ProcessID;
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

// Leaves this process's own console for the editor's; its Ctrl-C events are not for this process.
bool attach(DWORD editor) {
    FreeConsole();
    SetConsoleCtrlHandler(nullptr, TRUE);
    return editor != 0 && AttachConsole(editor);
}

// This process's standard output, kept apart from the std handles: Wine's AttachConsole sets
// those anew, and the handle they held may then name the console instead.
HANDLE own_output() {
    HANDLE copy = nullptr;
    const HANDLE self = GetCurrentProcess();
    return DuplicateHandle(self, GetStdHandle(STD_OUTPUT_HANDLE), self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)
               ? copy
               : INVALID_HANDLE_VALUE;
}

bool print_line(HANDLE out, const char* format, unsigned long value) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, format, value);
    DWORD written = 0;
    return WriteFile(out, text, static_cast<DWORD>(length), &written, nullptr) != 0;
}

MOUSE_EVENT_RECORD mouse_at(const CONSOLE_SCREEN_BUFFER_INFO& info, int column, int row, bool shift) {
    MOUSE_EVENT_RECORD mouse{};
    mouse.dwMousePosition.X = static_cast<SHORT>(info.srWindow.Left + column);
    mouse.dwMousePosition.Y = static_cast<SHORT>(info.srWindow.Top + row);
    mouse.dwControlKeyState = shift ? SHIFT_PRESSED : 0;
    return mouse;
}

// The records of one gesture, as a console host writes them.
std::vector<INPUT_RECORD> gesture(const std::string& what, const MOUSE_EVENT_RECORD& at, int turn) {
    std::vector<MOUSE_EVENT_RECORD> events{at};
    if (what == "click") {
        events.front().dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
        events.push_back(at);  // the release
    } else {
        events.front().dwEventFlags = what == "wheel" ? MOUSE_WHEELED : MOUSE_HWHEELED;
        events.front().dwButtonState = static_cast<DWORD>(static_cast<WORD>(static_cast<SHORT>(turn))) << 16;
    }
    std::vector<INPUT_RECORD> records;
    for (const MOUSE_EVENT_RECORD& mouse : events) {
        INPUT_RECORD record{};
        record.EventType = MOUSE_EVENT;
        record.Event.MouseEvent = mouse;
        records.push_back(record);
    }
    return records;
}

bool write_input(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    return WriteConsoleInputW(open_console(L"CONIN$"), records.data(), static_cast<DWORD>(records.size()), &written) &&
           written == records.size();
}

int send_mouse(int argc, char** argv) {
    const std::string what = argv[1];
    const int needed = what == "click" ? 5 : 6;
    if (argc < needed) return fail("click MARKER COLUMN ROW [shift], wheel|hwheel MARKER COLUMN ROW TURN [shift]");
    const bool shift = argc > needed && std::strcmp(argv[needed], "shift") == 0;
    if (!attach(find_editor(argv[2]))) return fail("cannot attach to the editor's console");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(open_console(L"CONOUT$"), &info)) return fail("cannot read the console's window");
    const MOUSE_EVENT_RECORD at = mouse_at(info, std::atoi(argv[3]), std::atoi(argv[4]), shift);
    if (!write_input(gesture(what, at, needed == 6 ? std::atoi(argv[5]) : 0)))
        return fail("cannot write the console's input");
    return 0;
}

int print_mode(int argc, char** argv) {
    const HANDLE out = own_output();
    if (argc > 2 && !attach(find_editor(argv[2]))) return fail("cannot attach to the editor's console");
    DWORD mode = 0;
    if (!GetConsoleMode(open_console(L"CONIN$"), &mode)) return fail("cannot read the input mode");
    return print_line(out, "input mode %lX.\n", mode) ? 0 : fail("cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "own-mode" || command == "mode") return print_mode(command == "mode" ? argc : 2, argv);
    if (command == "click" || command == "wheel" || command == "hwheel") return send_mouse(argc, argv);
    return fail("own-mode, mode, click, wheel or hwheel");
}
