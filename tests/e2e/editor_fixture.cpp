/*
 * Builds a table of invented monsters, writes it to a scratch directory and runs the editor on it
 * in a pseudo-terminal. The sample bytes depend only on the record index, so tests can work out
 * any expected name or file content. EditorRun writes the table first, then starts the session and
 * puts the screen view on top of it. It keeps the bytes it wrote, so that a test can compare them
 * with the file afterwards. Waiting for the main screen comes before reading rows or sending keys,
 * as the editor runs in a process of its own.
 */
#include "tests/e2e/editor_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "data/enemy_file.h"

namespace {

// One name for each place in a level, reused on every level; the record number added in
// sample_name tells them apart.
constexpr const char* NAMES[MONSTERS_PER_LEVEL] = {
    "Bog Wight", "Mire Gnasher", "Lantern Eel", "Cobble Troll", "Sootwing",     "Fen Hag",
    "Grumbleroot", "Ashen Newt", "Pudding Golem", "Rust Moth", "Moss Lurker",
};
constexpr const char* WEAPONS[MONSTERS_PER_LEVEL] = {
    "Rusty Ladle",   "Wet Sock",      "Bent Fork",    "Stale Loaf", "Brass Kettle", "Thorny Vine",
    "Pointed Stick", "Cold Porridge", "Sharp Remark", "Moth Wing",  "Soggy Map",
};

// The first saying fits on one row and the second needs two, so both layouts can be tested. The
// third takes over the hostile name.
std::string sample_saying(int index) {
    if (index == 0) return "Blorp... I am undone.";
    if (index == 1) return "You may have won this bout, but my cousins are legion.";
    return "Farewell from " + sample_name(index);
}

EnemyRecord sample_record(int i) {
    // Zeroed first, so the bytes behind each short text are the same in every run.
    EnemyRecord r{};
    enemy_file_store_text(&r, EnemyTextField::name, sample_name(i).c_str());
    enemy_file_store_text(&r, EnemyTextField::weapon, WEAPONS[i % MONSTERS_PER_LEVEL]);
    enemy_file_store_text(&r, EnemyTextField::death_saying, sample_saying(i).c_str());
    // The formulas give neighbouring records different values: index 0 has strength 10, gold 5 and
    // experience 1000, index 1 has 13, 255 and 1001.
    enemy_file_store_number(&r, EnemyNumberField::strength, 10 + 3 * i);
    enemy_file_store_number(&r, EnemyNumberField::gold, 250 * i + 5);
    enemy_file_store_number(&r, EnemyNumberField::experience, 1000 + i);
    enemy_file_store_number(&r, EnemyNumberField::hit_points, i == 0 ? -12 : 20 + i);
    return r;
}

std::string bytes_for(FileKind kind) {
    std::string bytes = sample_file_bytes();
    switch (kind) {
    case FileKind::whole: break;
    case FileKind::with_tail: bytes += "TAIL-NOT-A-RECORD"; break;
    case FileKind::one_byte_short: bytes.pop_back(); break;
    case FileKind::missing: bytes.clear(); break;
    }
    return bytes;
}

}  // namespace

std::string position_line(int level, int monster) {
    // The result is 27 characters for two-digit numbers, so 40 leaves room to spare.
    char text[40];
    std::snprintf(text, sizeof text, " [Level #%02d: Monster #%02d] :", level, monster);
    return text;
}

std::string repeat(std::string_view s, int times) {
    std::string r;
    for (int i = 0; i < times; ++i) r += s;
    return r;
}

void write_file(const std::string& path, const std::string& bytes) {
    // Binary mode keeps newline bytes in the records from being translated, and truncation removes
    // any longer earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened leaves the stream failed, so the iterators are equal at once and
    // the result is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sample_name(int index) {
    if (index == 2) return HOSTILE_NAME;
    char number[16];
    std::snprintf(number, sizeof number, " %03d", index + 1);
    // Index 13 takes name 13 % 11 = 2 and number 14, giving "Lantern Eel 014"; only index 2 itself
    // has the hostile name.
    return NAMES[index % MONSTERS_PER_LEVEL] + std::string(number);
}

std::string sample_file_bytes() {
    std::string bytes;
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) {
        EnemyRecord r = sample_record(i);
        bytes.append(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size());
    }
    return bytes;
}

EditorCommand native_editor() { return {VESK_EDIT, {}}; }

EditorRun::EditorRun(const TableAt& table, const std::vector<std::string>& arguments,
                     FileKind kind, const std::vector<std::string>& launcher, const EditorCommand& editor)
    : table_(dir_.path() + "/" + table.path) {
    const std::filesystem::path folder = std::filesystem::path(table_).parent_path();
    std::filesystem::create_directories(folder);
    if (kind != FileKind::missing) {
        // Kept as written, tail or cut included; for a missing file it stays empty.
        original_ = bytes_for(kind);
        write_file(table_, original_);
    }
    PtyOptions options;
    // The editor's leading arguments must precede the run's own, because a launcher such as Wine
    // expects the program's path first.
    std::vector<std::string> command_line = editor.leading_arguments;
    command_line.insert(command_line.end(), arguments.begin(), arguments.end());
    options.program = editor.program;
    options.arguments = command_line;
    // The launcher becomes the program, and the editor with its whole command line follows the
    // launcher's own arguments.
    if (!launcher.empty()) {
        options.program = launcher.front();
        options.arguments.assign(launcher.begin() + 1, launcher.end());
        options.arguments.push_back(editor.program);
        options.arguments.insert(options.arguments.end(), command_line.begin(), command_line.end());
        // A launcher may switch to another user, who must be able to enter both folders and
        // rewrite the table.
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
        std::filesystem::permissions(folder, std::filesystem::perms::all);
        if (kind != FileKind::missing) std::filesystem::permissions(table_, std::filesystem::perms(0666));
    }
    options.working_directory = dir_.path();
    options.term = "xterm-256color";
    options.colorterm = "truecolor";
    session_ = std::make_unique<VtermSession>(options);
    // Built on the session's screen, so the session has to exist first; the member order also
    // destroys the view before it.
    view_ = std::make_unique<PcScreenView>(session_->screen());
}

// Position, help line and cursor must all match in one look. The position line alone isn't enough,
// as the help line is what tells the main screen from an open field.
WaitResult EditorRun::wait_main_screen(int level, int monster) {
    std::string position = position_line(level, monster);
    return session_->wait_until(
        [&] {
            CursorView c = view_->cursor();
            return view_->row_text(14) == position && view_->text(24) == MAIN_HELP &&
                   c.row == 14 && c.column == 28 && c.visible;
        },
        "the main screen at" + position);
}

std::string EditorRun::file_bytes() const {
    return read_file(table_);
}

void expect_terminal_restored(VtermSession& session) {
    const VtermScreen& screen = session.screen();
    EXPECT_FALSE(screen.alternate_screen());
    EXPECT_TRUE(screen.cursor().visible);
    PtyProcess& p = session.process();
    EXPECT_TRUE(same_modes(p.modes(), p.modes_at_start()))
        << "now " << describe_modes(p.modes()) << "\nwas " << describe_modes(p.modes_at_start());
}

// The leading :: is needed, since inside the class the member's name hides the free function.
void EditorRun::expect_terminal_restored() { ::expect_terminal_restored(*session_); }

bool EditorRun::normal_screen_blank() const {
    const VtermScreen& screen = session_->screen();
    for (int r = 0; r < screen.rows(); ++r)
        if (!screen.row_text(r).empty()) return false;
    return true;
}
