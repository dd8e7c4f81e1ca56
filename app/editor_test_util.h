// Shared by the editor's tests: an emulated PC on a headless console, a fresh temporary
// directory holding a VENEMY.DAT of invented monsters, and readers for the screen and the file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/editor.h"
#include "testing/headless_console.h"
#include "screen/pc/machine.h"
#include "screen/pc/pc.h"
#include "screen/text_screen.h"

namespace editor_test {

inline constexpr int NAME_OFFSET = 0;
inline constexpr int STRENGTH_OFFSET = 61;
inline constexpr int GOLD_OFFSET = 65;
inline constexpr int WEAPON_OFFSET = 69;
inline constexpr int EXPERIENCE_OFFSET = 130;
inline constexpr int HIT_POINTS_OFFSET = 134;
inline constexpr int SAYING_OFFSET = 138;

// Writes the file layout by hand, independently of the data file module.
inline void put_text(EnemyRecord& r, int offset, const std::string& text) {
    r.bytes[offset] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        r.bytes[offset + 1 + i] = static_cast<uint8_t>(text[i]);
}

inline void put_number(EnemyRecord& r, int offset, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) r.bytes[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}

inline int32_t get_number(const std::vector<uint8_t>& file, int record, int offset) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(file[record * ENEMY_RECORD_SIZE + offset + i]) << (8 * i);
    return static_cast<int32_t>(u);
}

inline std::string get_text(const std::vector<uint8_t>& file, int record, int offset) {
    const size_t at = static_cast<size_t>(record * ENEMY_RECORD_SIZE + offset);
    return std::string(reinterpret_cast<const char*>(&file[at + 1]), file[at]);
}

// A table of invented monsters; every byte of the unused text areas is 0xEE, so that a test
// sees what the editor writes there.
inline EnemyTable sample_table() {
    static const char* const kinds[] = {"Bog Newt",     "Cave Gnawer", "Ash Wisp",   "Mud Troll",
                                        "Glass Beetle", "Moss Hound",  "Salt Wraith"};
    EnemyTable table{};
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) {
        EnemyRecord& r = table[static_cast<size_t>(i)];
        r.bytes.fill(0xEE);
        put_text(r, NAME_OFFSET, std::string(kinds[i % 7]) + " " + std::to_string(i + 1));
        put_number(r, STRENGTH_OFFSET, 3 * i + 1);
        put_number(r, GOLD_OFFSET, 17 * i);
        put_text(r, WEAPON_OFFSET, i % 2 ? "Bent Fork" : "Wet Sock");
        put_number(r, EXPERIENCE_OFFSET, 100 * i + 5);
        put_number(r, HIT_POINTS_OFFSET, 10 + i);
        put_text(r, SAYING_OFFSET, "Glorp " + std::to_string(i) + "!");
    }
    return table;
}

inline std::vector<uint8_t> table_bytes(const EnemyTable& table) {
    const auto* p = reinterpret_cast<const uint8_t*>(table.data());
    return std::vector<uint8_t>(p, p + ENEMY_FILE_BYTES);
}

inline void write_file(const std::vector<uint8_t>& bytes) {
    std::ofstream out(ENEMY_FILE_NAME, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> read_file() {
    std::ifstream in(ENEMY_FILE_NAME, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The emulated PC, the global screen and a temporary working directory for each test.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        char pattern[] = "/tmp/vesk-editor-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::current_path(dir_);
        pc_machine_start(&console);
        screen_construct(&g_screen);
    }
    void TearDown() override {
        screen_destroy(&g_screen, 0);
        pc_machine_stop();
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
    }

    void write_sample() { write_file(table_bytes(sample_table())); }

    void push(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) console.push_keycode(k);
    }
    void type(const char* text) { console.push_text(text); }

    // Row `row` (0-based) of text page 0, as code page 437 bytes.
    static std::string row_text(int row) {
        const uint8_t* page = pc_text_page(0);
        std::string s;
        for (int c = 0; c < 80; ++c) s += static_cast<char>(page[2 * (80 * row + c)]);
        return s;
    }
    static uint8_t attr_at(int column, int row) {
        return pc_text_page(0)[2 * (80 * row + column) + 1];
    }

    HeadlessConsole console;

private:
    std::filesystem::path old_dir_, dir_;
};

// Pads a row's expected text with blanks to 80 columns.
inline std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

}  // namespace editor_test
