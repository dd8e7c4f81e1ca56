// A console for tests: scripted keys and pointer reports, a virtual clock, every present
// recorded as a frame.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "pc/console.h"

// Thrown when the program waits for a key beyond the end of the script.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ScriptedInput {
    PcInput input;
    int64_t at_ns = 0;  // it arrives at this virtual time (0: already waiting)
};

struct RecordedFrame {
    Frame frame;
    int64_t at_ns;
};

class HeadlessConsole final : public Console {
public:
    // The clock starts at `midnight_offset_ns` after local midnight (noon by default).
    explicit HeadlessConsole(int64_t midnight_offset_ns = 12LL * 3600 * 1'000'000'000);
    ~HeadlessConsole() override;  // detaches itself from the machine if still attached
    HeadlessConsole(const HeadlessConsole&) = delete;
    HeadlessConsole& operator=(const HeadlessConsole&) = delete;

    void push_key(PcKeystroke key, int64_t at_ns = 0);
    void push_keycode(uint16_t keycode, int64_t at_ns = 0);  // KeyCode: ASCII, or 100h + scan
    void push_text(const char* text);                        // printable ASCII keys
    void push_pointer(PcPointer report, int64_t at_ns = 0);
    // A click on the 0-based cell, as a mouse's primary button or a tap gives it.
    void push_click(uint8_t column, uint8_t row, int64_t at_ns = 0);
    size_t keys_left() const { return script_.size(); }  // keys and pointer reports

    const std::vector<RecordedFrame>& frames() const { return frames_; }
    void clear_frames() { frames_.clear(); }
    const Frame& last_frame() const;

    int64_t now_ns() override { return now_ns_; }
    int64_t midnight_offset_ns() override { return midnight_offset_ns_; }
    void sleep_until_ns(int64_t deadline_ns) override;
    void present(const Frame& frame) override;
    void read_input(std::deque<PcInput>& input, bool wait) override;

    void advance_ns(int64_t ns) { now_ns_ += ns; }

private:
    int64_t now_ns_ = 0;
    int64_t midnight_offset_ns_;
    void push(PcInput input, int64_t at_ns);

    std::deque<ScriptedInput> script_;
    std::vector<RecordedFrame> frames_;
};

// A KeyCode as the BIOS keystroke that gives it.
PcKeystroke keystroke_for_keycode(uint16_t keycode);
