// vesk-edit: the editor on the emulated PC, shown on the terminal it was started from.
//
// The command line is read first: the usage, the version and a refused line go out as plain
// text without touching the terminal, as does a terminal that cannot show the screen. What
// became of the table is said in plain lines once the terminal has been given back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/editor.h"
#include "app/outcome_lines.h"
#include "platform/arguments.h"
#include "platform/console_text.h"
#include "pc/machine.h"
#include "screen/text_screen.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_type.h"

namespace {

constexpr int EXIT_USAGE = 2;  // a bad command line, or no terminal to run on

// The answer to a command line that asks for no run; -1 when it asks for one.
int answer_without_running(const CommandChoice& command) {
    switch (command.action) {
    case CommandAction::help: platform_write_text(stdout, EDITOR_USAGE); return 0;
    case CommandAction::version: platform_write_text(stdout, EDITOR_VERSION_LINE); return 0;
    case CommandAction::refuse: platform_write_text(stderr, command.refusal); return EXIT_USAGE;
    case CommandAction::run: break;
    }
    return -1;
}

}  // namespace

int main(int raw_argc, char** raw_argv) {
    Utf8Arguments arguments(raw_argc, raw_argv);
    const int argc = arguments.argc();
    char** argv = arguments.argv();
    const int answered = answer_without_running(editor_read_command_line(argc, argv));
    if (answered >= 0) return answered;
    if (const char* refusal = terminal_type_refusal(std::getenv("TERM"))) {
        platform_write_text(stderr, refusal);
        return EXIT_USAGE;
    }
    std::string error;
    auto console = TerminalConsole::open(&error);
    if (!console) {
        platform_write_text(stderr, "vesk-edit: " + error + "\n");
        return EXIT_USAGE;
    }
    pc_machine_start(console.get());
    screen_construct(&g_screen);
    EditorOutcome outcome;
    const int status = editor_run(argc, argv, &outcome);
    screen_destroy(&g_screen, 0);
    pc_machine_stop();
    console->finish(pc_current_frame());
    const OutcomeLines lines = editor_outcome_lines(outcome);
    platform_write_text(stdout, lines.out);
    platform_write_text(stderr, lines.err);
    return status;
}
