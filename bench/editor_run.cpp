/*
 * Prepares a benchmark's editor run and reads its main screen back. A SampleFolder makes a
 * temporary folder and has the sample maker put a table in it; editor_options then starts the
 * editor there, so the folder must outlive the session. shows_record and main_screen_complete tell
 * from the terminal's screen whether a given record is on view.
 */
#include "bench/editor_run.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "testing/piped_run.h"

namespace {

constexpr int LEVELS = 12;
constexpr int MONSTERS_PER_LEVEL = 11;
constexpr int MONSTERS_ON_LAST_LEVEL = 10;

std::filesystem::path make_temporary_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-bench-XXXXXX").string();
    // mkdtemp writes the name it chose over the six X's, so it is given the string's own writable
    // buffer.
    if (!mkdtemp(pattern.data())) {
        throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder");
    }
    return pattern;
}

}  // namespace

SampleFolder::SampleFolder(const std::string& sample_maker) : path_(make_temporary_folder()) {
    const std::filesystem::path table = path_ / "VENEMY.DAT";
    PipedResult made = run_piped(sample_maker, {table.string()});
    if (!made.status.exited || made.status.code != 0 || !std::filesystem::exists(table)) {
        // A constructor that throws gets no destructor call, so the folder has to be removed here.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        throw std::runtime_error(sample_maker + " did not make a table (" + describe(made.status) + "): " + made.err);
    }
}

SampleFolder::~SampleFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

PtyOptions editor_options(const std::string& editor, const SampleFolder& folder, const TerminalKind& kind,
                          std::vector<std::string> arguments) {
    PtyOptions o;
    o.program = editor;
    o.arguments = std::move(arguments);
    o.rows = 25;
    o.columns = 80;
    o.term = kind.term;
    o.colorterm = kind.colorterm;
    o.working_directory = folder.path().string();
    return o;
}

// Records run through the levels eleven at a time: 131 has index 130, so the screen must hold
// "[131]" and "Level #12: Monster #10]".
bool shows_record(const VtermScreen& screen, int number) {
    const int index = number - 1;
    char header[16], position[40];
    std::snprintf(header, sizeof header, "[%03d]", number);
    std::snprintf(position, sizeof position, "Level #%02d: Monster #%02d]", index / MONSTERS_PER_LEVEL + 1,
                  index % MONSTERS_PER_LEVEL + 1);
    return screen.contains(header) && screen.contains(position);
}

bool main_screen_complete(const TimedSession& session, int number) {
    return session.frame_complete() && shows_record(session.screen(), number);
}

// Ups wrap after 12 levels and Rights within the level reached: 11 Ups and 10 Rights give 11 * 11
// + 10 % 10 + 1 = 122.
int record_after(int up_presses, int right_presses) {
    const int level = up_presses % LEVELS;
    const int monsters = level == LEVELS - 1 ? MONSTERS_ON_LAST_LEVEL : MONSTERS_PER_LEVEL;
    return level * MONSTERS_PER_LEVEL + right_presses % monsters + 1;
}
