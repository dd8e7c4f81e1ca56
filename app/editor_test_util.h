// Shared by the editor's tests: an emulated PC on a headless console with the global screen, a
// fresh working directory for each test, the sample file image of invented monsters, and the
// command lines the editor is started with. The screen's rows are read with
// screen_rows_test_util.h.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/blank_screen.h"
#include "app/boxes_and_cursor.h"
#include "app/changed_question.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/editor.h"
#include "app/exit_box.h"
#include "app/exit_question.h"
#include "app/file_errors.h"
#include "app/help_box.h"
#include "app/main_screen.h"
#include "app/navigation.h"
#include "app/save_failure.h"
#include "app/screen_rows_test_util.h"
#include "app/start_notice.h"
#include "data/enemy_file_image_test_util.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "platform/file_calls.h"
#include "screen/pc_session.h"
#include "screen/text_screen.h"
#include "testing/headless_console.h"
#include "testing/temp_dir.h"

// An answer by its name in a failed expectation.
inline void PrintTo(ExitAnswer answer, std::ostream* out) {
    static const char* const names[] = {"back", "save", "overwrite", "leave"};
    *out << names[static_cast<int>(answer)];
}

namespace editor_test {

using namespace enemy_file_image;

// A file image of invented monsters; every byte of the unused text areas is 0xEE, so that a
// test sees what the editor writes there.
inline Bytes sample_image() {
    static const char* const kinds[] = {"Bog Newt",     "Cave Gnawer", "Ash Wisp",   "Mud Troll",
                                        "Glass Beetle", "Moss Hound",  "Salt Wraith"};
    return build_image(
        [](int i) {
            return MonsterFields{std::string(kinds[i % 7]) + " " + std::to_string(i + 1),
                                 3 * i + 1,
                                 17 * i,
                                 i % 2 ? "Bent Fork" : "Wet Sock",
                                 100 * i + 5,
                                 10 + i,
                                 "Glorp " + std::to_string(i) + "!"};
        },
        0xEE);
}

// A command line as main receives it: the program's name, then `args`, then a null.
class CommandLine {
public:
    explicit CommandLine(const std::vector<const char*>& args) : words_{"vesk-edit"} {
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& w : words_) argv_.push_back(w.data());
        argv_.push_back(nullptr);
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    int argc() const { return static_cast<int>(argv_.size()) - 1; }
    char** argv() { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

inline int run_editor(const std::vector<const char*>& args) {
    CommandLine line(args);
    return editor_run(line.argc(), line.argv());
}
inline int start_editor(EditorState* state, const std::vector<const char*>& args) {
    CommandLine line(args);
    return editor_start(state, editor_read_command_line(line.argc(), line.argv()));
}

// The emulated PC, the global screen and a temporary working directory for each test.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override { session_.emplace(&console); }
    void TearDown() override { session_.reset(); }

    void write_sample() { write_file(sample_image()); }

    void push(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) console.push_keycode(k);
    }
    void type(const char* text) { console.push_text(text); }
    // The first frame presented whose 0-based `row` begins with `start`, or null.
    const Frame* frame_showing(int row, const std::string& start) const {
        for (const RecordedFrame& f : console.frames())
            if (frame_text(f.frame, 0, row, 80).compare(0, start.size(), start) == 0) return &f.frame;
        return nullptr;
    }

    HeadlessConsole console;

private:
    std::optional<PcSession> session_;
    TempDir dir_{"editor-test"};
    InDirectory in_dir_{dir_.path()};
};

}  // namespace editor_test
