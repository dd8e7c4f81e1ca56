// The screen as the web page would show it as text, from the headless console: the editor run
// on the sample table without the special effects (-N), given browser key presses that go
// through the page's own mapping to PC keystrokes; at each checkpoint the last frame's rows and
// the cursor's place, computed as the page computes them. The page's test compares them with
// what the page shows for the same keys.
//
// usage: vesk-web-screen-reference < SCRIPT
//   SCRIPT: one line a key press, "CODE<TAB>KEY<TAB>MODIFIERS" (KeyboardEvent.code and .key, the
//   page's modifier bits in decimal), and a line "=" wherever the screen is wanted.
//   Output, for each "=": a line "screen ROW,COLUMN" ("screen " when the cursor is hidden), then
//   the screen's 25 rows.
// Exit status 0, or 2 with a line on stderr when the script cannot be read or the editor fails.
#include <cstdio>
#include <deque>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/editor.h"
#include "keys/browser_keys.h"
#include "pc/machine.h"
#include "screen/pc_session.h"
#include "testing/headless_console.h"
#include "testing/temp_dir.h"
#include "tools/sample_file.h"
#include "tools/sample_table.h"
#include "web/screen_text.h"

namespace {

// The keystrokes between two checkpoints; each segment ends at one.
using Segment = std::vector<PcKeystroke>;

void print_screen(const Frame& frame) {
    const CursorPlace cursor = frame_cursor_place(frame);
    std::string place;
    if (cursor.row >= 0) place = std::to_string(cursor.row) + "," + std::to_string(cursor.column);
    std::cout << "screen " << place << "\n" << frame_rows_text(frame) << "\n";
}

// One line of the script as the keystroke the page would give the editor, or none (the page
// then leaves the key to the browser). False when the line is not a key press.
bool read_key_line(const std::string& line, std::optional<PcKeystroke>* keystroke) {
    const size_t first = line.find('\t');
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) return false;
    const std::string digits = line.substr(second + 1);
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const std::string code = line.substr(0, first), key = line.substr(first + 1, second - first - 1);
    const auto modifiers = static_cast<unsigned>(std::stoul(digits));
    *keystroke = pc_key_for_browser_event(browser_key_event(code, key, modifiers));
    return true;
}

// The script's segments: those before the last "=" (keys after it are never shown).
bool read_script(std::istream& in, std::deque<Segment>* segments) {
    Segment keys;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line == "=") {
            segments->push_back(keys);
            keys.clear();
            continue;
        }
        std::optional<PcKeystroke> keystroke;
        if (!read_key_line(line, &keystroke)) {
            std::fprintf(stderr, "vesk-web-screen-reference: line %d is neither CODE<TAB>KEY<TAB>MODIFIERS nor =\n",
                         number);
            return false;
        }
        if (keystroke) keys.push_back(*keystroke);
    }
    return true;
}

// The headless console, given each segment's keys once the editor has answered those before and
// waits for another: the screen it waits on is printed first. After the last segment a wait
// ends the run (ScriptExhausted).
class CheckpointConsole final : public Console {
public:
    explicit CheckpointConsole(std::deque<Segment> segments) : segments_(std::move(segments)) {}
    ~CheckpointConsole() override { pc_machine_forget_console(this); }

    int64_t now_ns() override { return headless_.now_ns(); }
    int64_t midnight_offset_ns() override { return headless_.midnight_offset_ns(); }
    void sleep_until_ns(int64_t deadline_ns) override { headless_.sleep_until_ns(deadline_ns); }
    void present(const Frame& frame) override { headless_.present(frame); }
    void read_input(std::deque<PcInput>& input, bool wait) override {
        while (wait && headless_.keys_left() == 0 && !segments_.empty()) next_segment();
        headless_.read_input(input, wait);
    }

    // The checkpoints the run did not reach (the editor ended first) show its last screen.
    void finish() {
        while (!segments_.empty()) next_segment();
    }

private:
    void next_segment() {
        if (started_) print_screen(headless_.last_frame());
        started_ = true;
        for (const PcKeystroke key : segments_.front()) headless_.push_key(key);
        segments_.pop_front();
    }

    HeadlessConsole headless_;
    std::deque<Segment> segments_;
    bool started_ = false;  // the first segment's keys are the first the editor reads
};

// vesk-edit -N on the sample table, in a folder of its own.
void run_editor(CheckpointConsole* console) {
    TempDir folder("web-screen-reference");
    const std::string path = (folder / "VENEMY.DAT").string();
    EnemyTable table{};
    sample_fill_table(&table);
    if (!sample_write_file(table, path.c_str(), true)) throw std::runtime_error("no sample table at " + path);
    EditorOptions options;
    options.effects = false;
    options.table_path = path;
    const PcSession session(console);
    try {
        editor_run(options);
    } catch (const ScriptExhausted&) {
        // The editor waits for a key after the last checkpoint's screen: the run is over.
    }
}

}  // namespace

int main() {
    std::deque<Segment> segments;
    if (!read_script(std::cin, &segments)) return 2;
    // The last frame a checkpoint prints is the one the editor waits on after the keys before it;
    // so one more, empty, segment follows, whose wait ends the run.
    segments.emplace_back();
    CheckpointConsole console(std::move(segments));
    try {
        run_editor(&console);
        console.finish();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vesk-web-screen-reference: %s\n", error.what());
        return 2;
    }
    std::cout.flush();
    return std::cout ? 0 : 2;
}
