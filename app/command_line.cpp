// The editor's command line, read before anything else happens: main answers the help, the
// version and a refused line without a terminal; the editor takes the effects and the table.
#include "app/command_line.h"

#include <string_view>

#include "vesk_version.h"

#include "data/enemy_file.h"
#include "data/printable.h"
#include "platform/path_facts.h"
#include "platform/shell_syntax.h"

const char* const EDITOR_USAGE =
    "Usage: vesk-edit [OPTION]... [TABLE]\n"
    "Edit the VESK monster table TABLE: a VENEMY.DAT file, or the folder that holds\n"
    "it (VENEMY.DAT in the current folder when none is given).\n"
    "\n"
    "  -N, --no-effects  start with the special effects off (also -n, /N, /n)\n"
    "      --no-mouse    leave the mouse to the terminal: no clicks or wheel (also\n"
    "                    when VESK_NO_MOUSE is set to anything but 0 or nothing)\n"
    "  -h, --help        show this help and exit (also -?, /?)\n"
    "      --version     show the version and exit\n"
    "\n"
    "On the main screen F1 lists the keys. Exit status: 1 after a normal end or when\n"
    "the table cannot be opened, 6 when it cannot be read or written whole, 2 for a\n"
    "bad command line or terminal. A script tells a save by the line\n"
    "\"vesk-edit: saved TABLE\" on standard output; a save that failed and was left\n"
    "says why on standard error.\n"
    "A sample table to try: vesk-make-sample VENEMY.DAT\n";

const char* const EDITOR_VERSION_LINE = "vesk-edit " VESK_VERSION "\n";

namespace {

constexpr std::string_view HINT = "; try 'vesk-edit --help'\n";

bool is_help(std::string_view a) { return a == "--help" || a == "-h" || a == "-?" || a == "/?"; }

bool starts_no_effects(std::string_view a) {
    return a.size() >= 2 && (a[0] == '-' || a[0] == '/') && (a[1] == 'N' || a[1] == 'n');
}

// The first argument keeps the old form: anything beginning with -N, -n, /N or /n. Later
// ones are read as a person writes options today, so that a path such as /nfs/VENEMY.DAT
// there still names a table; -N... stays an option anywhere, as no path starts that way.
bool is_no_effects(std::string_view a, bool first) {
    if (a == "--no-effects" || a == "/N" || a == "/n") return true;
    return starts_no_effects(a) && (first || a[0] == '-');
}

bool is_folder(const std::string& path) { return platform_path_facts(path).kind == PathKind::folder; }

CommandChoice answered(CommandAction action) {
    CommandChoice c;
    c.action = action;
    return c;
}

CommandChoice refused(std::string line) {
    CommandChoice c = answered(CommandAction::refuse);
    c.refusal = "vesk-edit: " + std::move(line) + std::string(HINT);
    return c;
}

}  // namespace

bool editor_env_refuses_mouse(const char* vesk_no_mouse) {
    return vesk_no_mouse != nullptr && vesk_no_mouse[0] != '\0' && std::string_view(vesk_no_mouse) != "0";
}

std::string editor_table_in_folder(const std::string& folder) {
    return platform_path_in_folder(folder, ENEMY_FILE_NAME);
}

CommandChoice editor_read_command_line(int argc, char** argv) {
    CommandChoice choice;
    std::string table;
    bool options_end = false;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const std::string argument = argv[i];
        const std::string_view a = argument;
        if (!options_end) {
            if (is_help(a)) return answered(CommandAction::help);
            if (a == "--version") return answered(CommandAction::version);
            if (a == "--") {
                options_end = true;
                continue;
            }
            if (a == "--no-mouse") {
                choice.mouse = false;
                continue;
            }
            if (is_no_effects(a, i == 1)) {
                choice.effects = false;
                continue;
            }
            if (a.size() > 1 && a[0] == '-') return refused("unknown option '" + printable_text(argument) + "'");
        }
        if (a.empty()) continue;  // an empty word, as an unset shell variable gives
        if (!table.empty())
            return refused("one table at a time: '" + printable_text(table) + "' and '" + printable_text(argument) +
                           "' given");
        table = argument;
    }
    if (!table.empty()) choice.table_path = is_folder(table) ? editor_table_in_folder(table) : table;
    return choice;
}
