// vesk-console-launcher alone|shared DIR PROGRAM: runs PROGRAM in DIR on the console this
// launcher was started in, its standard handles that console's, and ends with its exit status.
// `alone` leaves the console before PROGRAM runs, so that PROGRAM is the console's only process
// as after a double-click in Explorer; `shared` stays in it, as a shell does.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) return 100;
    const bool alone = std::wstring(argv[1]) == L"alone";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const auto open = [&](const wchar_t* name) {
        return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                           OPEN_EXISTING, 0, nullptr);
    };
    const HANDLE in = open(L"CONIN$"), out = open(L"CONOUT$");
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE) return 101;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::wstring command = L"\"" + std::wstring(argv[3]) + L"\"";
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(argv[3], command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, argv[2], &startup,
                        &started))
        return 102;
    CloseHandle(in);
    CloseHandle(out);
    if (alone) FreeConsole();  // before the program runs: it never sees this process beside it
    ResumeThread(started.hThread);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 103;
    GetExitCodeProcess(started.hProcess, &status);
    return static_cast<int>(status);
}
