// Fuzz target for the entry fields: a text field of any width placed anywhere it fits, or the
// numeric field with any starting value, fed any keystrokes and then Enter. Before every key
// the field waits for, and once it has returned, the checks below look at what a person would
// see and at what the caller gets: the buffer stays zero-terminated within max_length, the
// field's cells show the text and then the fill, nothing outside the field is written, the
// screen and BIOS cursors stay on the field's row within the text, the shape is one of the
// two modes, the caller's colour is kept, a typed number never reaches 2100000000, and the
// number left in entry_number_value is what the final digits read. The sanitizers catch any
// read or write outside the buffer, the field's arrays or the screen.
//
// Input: byte 0 picks the field (bit 0 set: numeric) and the fill (bit 1); bytes 1-3 the
// width, column and row; byte 4 the colour. A text field then takes a length byte and that many
// bytes of initial text, a numeric field four bytes of value (little-endian). The rest are
// keystrokes, two bytes each: the ASCII byte and the scan code.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fields/entry_fields.h"
#include "pc/console.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"

namespace {

struct Fill {
    const char* markup;
    uint8_t glyph;
    int attribute;  // -1: the text's colour
};
constexpr Fill FILLS[] = {{"@15@.", '.', 0x15}, {"\xB0", 0xB0, -1}};

// What lies on the screen before the field starts: every cell but the field's must keep it.
constexpr uint8_t BACKGROUND_GLYPH = 0xB2, BACKGROUND_ATTRIBUTE = 0x4E;
constexpr PcKeystroke ENTER{0x0D, 0x1C};

struct Field {
    bool numeric = false;
    Fill fill{};
    int width = 0;            // cells
    int column = 1, row = 1;  // 1-based start
    uint8_t attribute = 0;
    std::vector<char> buffer;  // the text field's buffer; room for max(initial, width) + 1
    std::string initial;       // the text as the field must show it first
};

// The field the fuzz input runs: where, how wide, what it starts with, and its keys.
struct Run {
    Field field;
    std::deque<PcKeystroke> keys;
    bool first_wait = true;
    PcKeystroke last_given{};
    bool ended = false;
};
Run* g_run = nullptr;

[[noreturn]] void fail() { std::abort(); }

uint8_t cell_char(int column0, int row0) { return pc_text_page(0)[2 * (80 * row0 + column0)]; }

// A row as it lies on the screen before the field starts.
constexpr std::array<uint8_t, 2 * 80> background_row() {
    std::array<uint8_t, 2 * 80> row{};
    for (size_t i = 0; i < row.size(); i += 2) {
        row[i] = BACKGROUND_GLYPH;
        row[i + 1] = BACKGROUND_ATTRIBUTE;
    }
    return row;
}
constexpr std::array<uint8_t, 2 * 80> BACKGROUND_ROW = background_row();

// The field's cells show `text` in the caller's colour and the fill after it; every cell
// outside the field still shows what lay there before. (Whole rows are compared at once: the
// check runs before every key.)
void check_cells(const Field& f, const std::string& text) {
    const uint8_t* page = pc_text_page(0);
    for (int row0 = 0; row0 < 25; ++row0)
        if (row0 != f.row - 1 && std::memcmp(page + 160 * row0, BACKGROUND_ROW.data(), 160) != 0) fail();
    const uint8_t* row = page + 160 * (f.row - 1);
    const size_t before = 2 * static_cast<size_t>(f.column - 1);
    const size_t field = 2 * static_cast<size_t>(f.width);
    if (std::memcmp(row, BACKGROUND_ROW.data(), before) != 0 ||
        std::memcmp(row + before + field, BACKGROUND_ROW.data(), 160 - before - field) != 0)
        fail();
    std::array<uint8_t, 2 * 80> cells{};
    const uint8_t fill_attribute = f.fill.attribute < 0 ? f.attribute : static_cast<uint8_t>(f.fill.attribute);
    for (size_t i = 0; i < static_cast<size_t>(f.width); ++i) {
        const bool is_text = i < text.size();
        cells[2 * i] = is_text ? static_cast<uint8_t>(text[i]) : f.fill.glyph;
        cells[2 * i + 1] = is_text ? f.attribute : fill_attribute;
    }
    if (std::memcmp(row + before, cells.data(), field) != 0) fail();
}

// The digits the numeric field's cells show: the run of digit cells from its first cell.
std::string shown_digits(const Field& f) {
    std::string digits;
    for (int i = 0; i < f.width; ++i) {
        const uint8_t c = cell_char(f.column - 1 + i, f.row - 1);
        if (c < '0' || c > '9') break;
        digits.push_back(static_cast<char>(c));
    }
    return digits;
}

// The screen cursor and the BIOS cursor stand on the same cell of the field's row, from its
// first cell to the one just behind the text (which may be just past the row's end).
void check_cursor(const Field& f, size_t text_length) {
    const int start = 2 * (80 * (f.row - 1) + f.column - 1);
    const int offset = g_screen.cursor - start;
    if (offset < 0 || offset % 2 != 0 || offset / 2 > static_cast<int>(text_length)) fail();
    const PcCursorInfo bios = pc_video_read_cursor(0);
    if (bios.row * 80 + bios.column != g_screen.cursor / 2) fail();
    if (g_screen.attribute != f.attribute) fail();
}

void check_shape(bool ended) {
    const PcCursorInfo bios = pc_video_read_cursor(0);
    const bool underline = bios.start_line == 7 && bios.end_line == 8;
    const bool block = bios.start_line == 1 && bios.end_line == 8;
    if (!underline && !(block && !ended)) fail();
}

// A ten-digit number typed into the field begins with 0, 1 or 20.
bool below_guard(const std::string& digits) {
    return digits.size() < 10 || digits[0] < '2' || (digits[0] == '2' && digits[1] == '0');
}

void check_text_field(Run& run) {
    const Field& f = run.field;
    const char* nul = static_cast<const char*>(std::memchr(f.buffer.data(), 0, static_cast<size_t>(f.width) + 1));
    if (nul == nullptr) fail();
    const std::string text(f.buffer.data(), nul);
    if (run.first_wait && text != f.initial) fail();
    check_cells(f, text);
    check_cursor(f, text.size());
}

std::string check_number_field(Run& run) {
    const Field& f = run.field;
    const std::string digits = shown_digits(f);
    if (run.first_wait && digits != f.initial) fail();
    // Only the starting value may show ten digits the guard would refuse.
    if (digits != f.initial && !below_guard(digits)) fail();
    check_cells(f, digits);
    check_cursor(f, digits.size());
    return digits;
}

void check_between_keys(Run& run) {
    if (run.ended) fail();  // Enter or Esc (or Ctrl-C, numeric) was given and the field still wants keys
    if (run.field.numeric)
        check_number_field(run);
    else
        check_text_field(run);
    check_shape(false);
    run.first_wait = false;
}

// A console with a virtual clock, presenting nothing, typing the run's keys one at a time.
class FuzzConsole final : public Console {
public:
    int64_t now_ns() override { return now_; }
    int64_t midnight_offset_ns() override { return 0; }
    void sleep_until_ns(int64_t deadline_ns) override { now_ = std::max(now_, deadline_ns); }
    void present(const Frame&) override {}
    void read_input(std::deque<PcInput>& input, bool wait) override {
        if (!wait) return;
        Run& run = *g_run;
        check_between_keys(run);
        const PcKeystroke key = run.keys.empty() ? ENTER : run.keys.front();
        if (!run.keys.empty()) run.keys.pop_front();
        // Enter and Esc end either field; Ctrl-C ends the numeric one as Esc does.
        if (key.ascii == 0x0D || key.ascii == 0x1B || (run.field.numeric && key.ascii == 0x03)) run.ended = true;
        run.last_given = key;
        input.emplace_back(key);
    }

private:
    int64_t now_ = 0;
};

uint32_t digits_value(const std::string& digits) {
    uint32_t v = 0;
    for (char c : digits) v = v * 10u + static_cast<uint32_t>(c - '0');
    return v;
}

// Reads the field's set-up from the front of the input; false when the input is too short.
bool read_field(const uint8_t*& p, const uint8_t* end, Field& f) {
    if (end - p < 5) return false;
    f.numeric = p[0] & 1;
    f.fill = FILLS[(p[0] >> 1) & 1];
    f.width = f.numeric ? ENTRY_NUMBER_DIGITS : p[1] % 81;
    f.column = 1 + p[2] % std::min(80, 81 - f.width);  // the field fits on its row
    f.row = 1 + p[3] % 25;
    f.attribute = p[4];
    p += 5;
    if (f.numeric) {
        if (end - p < 4) return false;
        const uint32_t value = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        f.initial = std::to_string(value);
        f.buffer.assign(4, 0);
        std::memcpy(f.buffer.data(), p, 4);
        p += 4;
        return true;
    }
    if (end - p < 1) return false;
    const size_t length = std::min<size_t>(p[0], static_cast<size_t>(end - p - 1));
    const char* text = reinterpret_cast<const char*>(p + 1);
    f.buffer.assign(std::max<size_t>(length, static_cast<size_t>(f.width)) + 1, 0);
    std::memcpy(f.buffer.data(), text, length);
    f.initial.assign(f.buffer.data(), std::min(std::strlen(f.buffer.data()), static_cast<size_t>(f.width)));
    p += 1 + length;
    return true;
}

void prepare_screen(const Field& f) {
    uint8_t* page = pc_text_page(0);
    for (int i = 0; i < 2000; ++i) {
        page[2 * i] = BACKGROUND_GLYPH;
        page[2 * i + 1] = BACKGROUND_ATTRIBUTE;
    }
    screen_construct(&g_screen);
    screen_goto(&g_screen, static_cast<uint8_t>(f.column), static_cast<uint8_t>(f.row));
    screen_set_attr(&g_screen, f.attribute);
}

void run_field(Run& run) {
    Field& f = run.field;
    EntryResult result;
    int32_t value = 0;
    if (f.numeric) {
        std::memcpy(&value, f.buffer.data(), 4);
        entry_number_value = ~value;  // so that a field that does not set it is caught
        result = entry_edit_number(value, f.fill.markup);
    } else {
        result = entry_edit_text(&g_screen, f.buffer.data(), f.fill.markup, static_cast<uint16_t>(f.width));
    }
    if (!run.ended) fail();
    if (result != (run.last_given.ascii == 0x0D ? ENTRY_ACCEPTED : ENTRY_CANCELLED)) fail();
    check_shape(true);
    if (f.numeric) {
        const std::string digits = check_number_field(run);
        if (static_cast<uint32_t>(entry_number_value) != digits_value(digits)) fail();
    } else {
        check_text_field(run);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzConsole console;
    Run run;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    if (!read_field(p, end, run.field)) return 0;
    for (; end - p >= 2; p += 2) run.keys.push_back(PcKeystroke{p[0], p[1]});

    pc_machine_start(&console);
    prepare_screen(run.field);
    g_run = &run;
    run_field(run);
    g_run = nullptr;
    screen_destroy(&g_screen, 0);
    pc_machine_stop();
    return 0;
}
