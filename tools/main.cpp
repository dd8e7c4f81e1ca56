// vesk-make-sample [--force] PATH: writes a monster table of 131 invented monsters to PATH, to
// try the editor on. An existing file is left alone unless --force is given.
#include <memory>
#include <string>
#include <string_view>

#include "data/printable.h"
#include "platform/arguments.h"
#include "platform/console_text.h"
#include "tools/sample_file.h"
#include "tools/sample_table.h"
#include "vesk_version.h"

namespace {

// Kept apart from status 1, which main returns when the table could not be written, so a caller
// can tell a mistyped command from a failed write.
constexpr int EXIT_USAGE = 2;

constexpr const char* USAGE =
    "Usage: vesk-make-sample [--force] PATH\n"
    "Writes a monster table of 131 invented monsters to PATH (normally VENEMY.DAT),\n"
    "to try vesk-edit on; an existing file is only replaced with --force.\n"
    "\n"
    "      --force    replace PATH if it exists\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit status: 0 written, 1 not written (the reason on standard error),\n"
    "2 a bad command line.\n";

// The reason may quote an argument as it was typed, so it goes through printable_text before it is
// shown. Returning the status lets main refuse with a single return statement.
int refuse(const std::string& why) {
    platform_write_text(stderr, "vesk-make-sample: " + printable_text(why) + "; try 'vesk-make-sample --help'\n");
    return EXIT_USAGE;
}

}  // namespace

// Arguments take effect from left to right and the first decisive one ends the run: `--force
// --help` shows the help, while `--bogus --help` is refused. No table is made until the whole
// command line has been accepted.
int main(int raw_argc, char** raw_argv) {
    // path below points at an argument and is no copy, so this object has to outlive the last use
    // of path.
    Utf8Arguments arguments(raw_argc, raw_argv);
    char** argv = arguments.argv();
    bool force = false, options_end = false;
    const char* path = nullptr;
    for (int i = 1; i < arguments.argc(); ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && (arg == "--help" || arg == "-h")) {
            platform_write_text(stdout, USAGE);
            return 0;
        }
        if (!options_end && arg == "--version") {
            platform_write_text(stdout, "vesk-make-sample " VESK_VERSION "\n");
            return 0;
        }
        // After `--` everything is a path, so `-- --force` names a file called --force. A lone `-`
        // is an ordinary path too.
        if (!options_end && arg == "--force")
            force = true;
        else if (!options_end && arg == "--")
            options_end = true;
        else if (!options_end && arg.starts_with("-") && arg != "-")
            return refuse("unknown option '" + std::string(arg) + "'");
        else if (path != nullptr)
            return refuse("one PATH at a time");
        else
            path = argv[i];
    }
    if (path == nullptr) return refuse("PATH is required");

    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    // The force flag is passed on because the check for an existing file happens in this call,
    // which also reports the reason; main adds no message of its own.
    if (!sample_write_file(*table, path, force)) return 1;
    platform_write_text(stdout, "vesk-make-sample: wrote " + std::to_string(ENEMY_RECORD_COUNT) + " monsters to " +
                                    printable_text(path) + "\n");
    return 0;
}
