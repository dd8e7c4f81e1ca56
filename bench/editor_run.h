// The editor as the benchmarks and the slow-terminal test run it: a scratch folder with a sample
// table, the terminal kinds it is run in, and what its main screen shows for a record.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/timed_session.h"

// A temporary folder holding a VENEMY.DAT made by the sample generator; removed with the object.
class SampleFolder {
public:
    // Throws std::runtime_error when the folder or the table cannot be made.
    explicit SampleFolder(const std::string& sample_maker);
    ~SampleFolder();
    SampleFolder(const SampleFolder&) = delete;
    SampleFolder& operator=(const SampleFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The terminal the editor believes it runs in.
struct TerminalKind {
    const char* term;
    const char* colorterm;  // empty: COLORTERM unset
};
inline constexpr TerminalKind TRUE_COLOUR_TERMINAL{"xterm-256color", "truecolor"};
inline constexpr TerminalKind SIXTEEN_COLOUR_TERMINAL{"xterm", ""};

// The editor in an 80x25 pseudo-terminal, in the sample folder.
PtyOptions editor_options(const std::string& editor, const SampleFolder& folder, const TerminalKind& kind,
                          std::vector<std::string> arguments);

// Key sequences as an xterm sends them.
inline constexpr const char* KEY_RIGHT = "\x1b[C";
inline constexpr const char* KEY_UP = "\x1b[A";
inline constexpr const char* KEY_END = "\x1b[F";
inline constexpr const char* KEY_ESC = "\x1b";

// The main screen of record `number` (1 to 131) is on view: its record number in the header and
// its level and monster on the position line.
bool shows_record(const VtermScreen& screen, int number);
// The same, with the frame that shows it complete.
bool main_screen_complete(const TimedSession& session, int number);
// The record number that `right_presses` Right keys and `up_presses` Up keys lead to from the
// first record, Ups first.
int record_after(int up_presses, int right_presses);
