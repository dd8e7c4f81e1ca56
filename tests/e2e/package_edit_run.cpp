// vesk-package-edit-run: an installed editor run in a pseudo-terminal the way a person would
// use it once, for the checks of the release packages on clean systems (tools/dist/dist-check.sh).
//
//   vesk-package-edit-run [--cd DIR] TABLE -- PROGRAM ARG...
//
// Starts PROGRAM (chroot ROOT vesk-edit -N FILE, or Wine and vesk-edit.exe) in a pseudo-terminal
// with DIR as its working directory, waits for the main screen, types a new strength for the
// first monster, leaves saying yes to the save, and checks that TABLE, the same file as the
// host sees it, changed in just the field's four bytes. Exit status 0 when all of it held;
// otherwise 1, and what went wrong on standard error with the screen.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "testing/pc_screen_view.h"
#include "testing/vterm_session.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/main_screen.h"

namespace {

constexpr int32_t NEW_STRENGTH = 4242;
// A chroot's first start reads a cold file system; Wine takes a few seconds to start.
constexpr int START_MS = 60'000;

int fail(const std::string& what, const VtermSession* session = nullptr) {
    std::cerr << "vesk-package-edit-run: " << what << "\n";
    if (session) std::cerr << session->dump() << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    PtyOptions options;
    size_t i = 0;
    if (i + 1 < args.size() && args[i] == "--cd") {
        options.working_directory = args[i + 1];
        i += 2;
    }
    if (i + 2 >= args.size() || args[i + 1] != "--")
        return fail("usage: vesk-package-edit-run [--cd DIR] TABLE -- PROGRAM ARG...");
    const std::string table = args[i];
    options.program = args[i + 2];
    options.arguments.assign(args.begin() + static_cast<long>(i) + 3, args.end());

    const std::string before = read_file(table);
    if (before.size() < 65) return fail("no table at " + table);

    VtermSession session(options);
    const PcScreenView view(session.screen());
    if (!session.wait_until([&] { return view.row_text(14) == position_line(1, 1) && view.text(24) == MAIN_HELP; },
                            "the main screen", START_MS))
        return fail("the main screen did not come", &session);
    session.send("2");
    if (!session.wait_until([&] { return view.text(24) == FIELD_HELP; }, "the strength's box"))
        return fail("the strength's box did not open", &session);
    session.send("\x19" + std::to_string(NEW_STRENGTH) + "\r");  // Ctrl-Y erases the entry first
    const std::string shown = " [2] - Monster Strength···[" + std::to_string(NEW_STRENGTH) + "]";
    if (!session.wait_until([&] { return view.text(24) == MAIN_HELP && view.row_text(5) == shown; },
                            "the new strength"))
        return fail("the new strength is not shown", &session);
    session.send("\x1b");
    if (!session.wait_for_text("Do you want to save your changes?")) return fail("no exit question", &session);
    session.send("Y");
    ExitStatus status;
    if (!session.wait_exit(&status, START_MS)) return fail("the editor did not end", &session);
    if (!status.exited || status.code != 1) return fail("the editor ended with " + describe(status), &session);

    std::string expected = before;
    for (int b = 0; b < 4; ++b) expected[61 + b] = static_cast<char>(static_cast<uint32_t>(NEW_STRENGTH) >> (8 * b));
    if (read_file(table) != expected) return fail("the saved table is not the table with the one field changed");
    std::cout << "edited and saved: strength " << NEW_STRENGTH << " at byte 61 of " << table << "\n";
    return 0;
}
