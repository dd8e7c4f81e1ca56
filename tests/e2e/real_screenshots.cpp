// vesk-real-screenshots VESK_EDIT OUT_DIR: pictures of vesk-edit in xterm and kitty as they
// really draw it, for the README: the main screen, a field's box and the exit question at
// 80x25, and the main screen centred in a larger window. Made on a virtual X display with the
// sample table of invented monsters; written as OUT_DIR/<terminal>-<what>.png.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/enemy_file.h"
#include "testing/temp_dir.h"
#include "tests/e2e/real_terminal.h"
#include "tests/e2e/x_display.h"
#include "tools/sample_table.h"

namespace {

constexpr const char* POSITION = " [Level #01: Monster #01] :";

bool say(const WaitResult& r) {
    if (!r) std::fprintf(stderr, "%s\n", r.failure.c_str());
    return static_cast<bool>(r);
}

WaitResult wait_pc_row(RealTerminal& t, int row, int column, const std::string& text) {
    return t.wait_for_screen([&](const ScreenText& s) { return PcText(s).text(row, column).starts_with(text); },
                             "\"" + text + "\"");
}

bool shoot(RealTerminal& t, const std::string& out_dir, const std::string& what) {
    const std::string path = out_dir + "/" + terminal_name(t.kind()) + "-" + what + ".png";
    std::string error;
    if (!t.settled_screenshot(path, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}

bool pictures_in(TerminalKind kind, const XDisplay& display, const std::string& editor, const std::string& out_dir) {
    TempDir dir("shots");
    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    std::ofstream(dir.path() + "/" + ENEMY_FILE_NAME, std::ios::binary)
        .write(reinterpret_cast<const char*>(table->data()), sizeof *table);
    std::string why_not;
    auto t = RealTerminal::start(kind, display, dir.path(), {editor, "-N"}, &why_not);
    if (!t) {
        std::fprintf(stderr, "%s: %s\n", terminal_name(kind), why_not.c_str());
        return false;
    }
    // Monster 3 of level 1, whose sayings and names show the screen well.
    return say(wait_pc_row(*t, 14, 0, POSITION)) && t->press({"Right", "Right"}) &&
           say(wait_pc_row(*t, 14, 0, " [Level #01: Monster #03] :")) && shoot(*t, out_dir, "main") &&
           t->press({"1"}) && say(wait_pc_row(*t, 24, 0, "  [ESC] - Cancels")) && t->press({"Home"}) &&
           shoot(*t, out_dir, "field") && t->press({"Return"}) &&
           say(wait_pc_row(*t, 14, 0, " [Level #01: Monster #03] :")) && t->press({"Escape"}) &&
           say(wait_pc_row(*t, 9, 27, "│ YES │")) && shoot(*t, out_dir, "exit") && t->press({"c"}) &&
           say(wait_pc_row(*t, 24, 0, "  [↑,↓]")) && say(t->resize(100, 31)) &&
           say(t->wait_for_screen(
               [](const ScreenText& s) { return s.columns() == 100 && PcText(s).text(24).starts_with("  [↑,↓]"); },
               "the main screen centred")) &&
           shoot(*t, out_dir, "centred");
}

}  // namespace

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): a failure ends it with its message
    if (argc != 3) {
        std::fputs("usage: vesk-real-screenshots VESK_EDIT OUT_DIR\n", stderr);
        return 2;
    }
    std::string why_not;
    auto display = XDisplay::start(&why_not);
    if (!display) {
        std::fprintf(stderr, "vesk-real-screenshots: %s\n", why_not.c_str());
        return 1;
    }
    // The editor runs in a folder of its own: both paths are taken whole.
    const std::string editor = std::filesystem::absolute(argv[1]).string();
    const std::string out_dir = std::filesystem::absolute(argv[2]).string();
    bool all = true;
    for (TerminalKind kind : {TerminalKind::xterm, TerminalKind::kitty})
        all = pictures_in(kind, *display, editor, out_dir) && all;
    return all ? 0 : 1;
}
