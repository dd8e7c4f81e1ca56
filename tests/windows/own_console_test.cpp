// vesk-edit.exe in a folder without VENEMY.DAT, on a console of its own (a pseudo console), as a
// double-click in Explorer starts it: what it says stays on view until a key, and the status
// is the run's. Started from a program that shares the console, as from a shell, it ends at
// once. (Run under Wine by the Windows build's tests; a pseudo console there gives the program
// no console handles of its own, so the launcher hands them on.)
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace {

// A bound that only a failing run reaches; Wine is slow to start the first program.
constexpr auto WAIT_BOUND = std::chrono::seconds(60);
constexpr DWORD POLL_MS = 10;

const std::string PROMPT = "Press a key to close this window.";

// The folder of this test program; the launcher lies beside it, the editor in app/ of the build.
std::filesystem::path build_folder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

// The text of a console's output as a terminal would read it, its escape sequences left out.
std::string without_sequences(const std::string& output) {
    std::string text;
    for (size_t i = 0; i < output.size(); ++i) {
        if (output[i] != '\x1b') {
            text += output[i];
            continue;
        }
        if (i + 1 < output.size() && output[i + 1] == '[') {
            i += 2;
            while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7E)) ++i;
        } else if (i + 1 < output.size() && output[i + 1] == ']') {
            while (i < output.size() && output[i] != '\x07') ++i;
        } else {
            ++i;
        }
    }
    return text;
}

// The launcher in a pseudo console of 80x25, starting vesk-edit.exe in `folder`.
class PseudoConsoleRun {
public:
    PseudoConsoleRun(const std::string& how, const std::string& folder) {
        HANDLE console_in = nullptr, console_out = nullptr;
        if (!CreatePipe(&console_in, &to_console_, nullptr, 0) || !CreatePipe(&from_console_, &console_out, nullptr, 0))
            return;
        const HRESULT made = CreatePseudoConsole(COORD{80, 25}, console_in, console_out, 0, &console_);
        CloseHandle(console_in);
        CloseHandle(console_out);
        if (FAILED(made)) return;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data());
        InitializeProcThreadAttributeList(list, 1, 0, &size);
        UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console_, sizeof console_, nullptr,
                                  nullptr);
        STARTUPINFOEXW startup{};
        startup.StartupInfo.cb = sizeof startup;
        startup.lpAttributeList = list;
        const std::filesystem::path launcher = build_folder() / "vesk-console-launcher.exe";
        const std::filesystem::path editor = build_folder().parent_path().parent_path() / "app" / "vesk-edit.exe";
        std::wstring command = L"\"" + launcher.wstring() + L"\" " + std::filesystem::path(how).wstring() + L" \"" +
                               std::filesystem::path(folder).wstring() + L"\" \"" + editor.wstring() + L"\"";
        PROCESS_INFORMATION started{};
        if (CreateProcessW(launcher.c_str(), command.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT,
                           nullptr, nullptr, &startup.StartupInfo, &started)) {
            process_ = started.hProcess;
            CloseHandle(started.hThread);
        }
    }
    ~PseudoConsoleRun() {
        if (process_) {
            TerminateProcess(process_, 1);
            CloseHandle(process_);
        }
        if (console_) ClosePseudoConsole(console_);
        if (from_console_) CloseHandle(from_console_);
        if (to_console_) CloseHandle(to_console_);
        if (!attributes_.empty())
            DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes_.data()));
    }

    bool started() const { return process_ != nullptr; }

    // Reads the console's output until `done` holds or the run ends (then once more, for what
    // came last); false when the bound passes first.
    template <typename Done>
    bool read_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + WAIT_BOUND;
        for (;;) {
            take_output();
            if (done()) return true;
            if (ended()) {
                take_output();
                return done();
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            WaitForSingleObject(process_, POLL_MS);  // its end, or the time to look at the output again
        }
    }
    bool ended() const { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
    DWORD exit_status() const {
        DWORD status = 0;
        GetExitCodeProcess(process_, &status);
        return status;
    }
    // Types a key at the console.
    void type(const char* bytes) {
        DWORD written = 0;
        WriteFile(to_console_, bytes, static_cast<DWORD>(std::strlen(bytes)), &written, nullptr);
    }
    std::string text() const { return without_sequences(output_); }

private:
    void take_output() {
        DWORD waiting = 0;
        while (PeekNamedPipe(from_console_, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
            char buffer[4096];
            DWORD got = 0;
            if (!ReadFile(from_console_, buffer, sizeof buffer, &got, nullptr) || got == 0) return;
            output_.append(buffer, got);
        }
    }

    HPCON console_ = nullptr;
    HANDLE to_console_ = nullptr, from_console_ = nullptr, process_ = nullptr;
    std::vector<char> attributes_;
    std::string output_;
};

class OwnConsole : public testing::Test {
protected:
    TempDir folder_{"own-console"};  // no VENEMY.DAT in it
};

TEST_F(OwnConsole, AloneItWaitsForAKeyWithTheMessageOnView) {
    PseudoConsoleRun run("alone", folder_.path());
    ASSERT_TRUE(run.started()) << GetLastError();
    const bool prompted = run.read_until([&] { return run.text().find(PROMPT) != std::string::npos; });
    ASSERT_TRUE(prompted) << (run.ended() ? "ended with status " + std::to_string(run.exit_status()) : "still running")
                          << "\n"
                          << run.text();
    EXPECT_FALSE(run.ended()) << "the window would have closed";
    EXPECT_NE(run.text().find("vesk-edit: VENEMY.DAT: "), std::string::npos) << run.text();
    EXPECT_NE(run.text().find("vesk-make-sample VENEMY.DAT"), std::string::npos) << run.text();
    run.type("x");
    ASSERT_TRUE(run.read_until([&] { return run.ended(); })) << run.text();
    EXPECT_EQ(run.exit_status(), 1u);  // the run's own: the table could not be opened
}

TEST_F(OwnConsole, StartedBesideAnotherProgramItEndsAtOnce) {
    PseudoConsoleRun run("shared", folder_.path());
    ASSERT_TRUE(run.started()) << GetLastError();
    ASSERT_TRUE(run.read_until([&] { return run.ended(); })) << run.text();
    EXPECT_EQ(run.exit_status(), 1u);
    EXPECT_NE(run.text().find("vesk-edit: VENEMY.DAT: "), std::string::npos) << run.text();
    EXPECT_EQ(run.text().find(PROMPT), std::string::npos) << run.text();
}

}  // namespace
