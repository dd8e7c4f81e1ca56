// vesk-edit: the editor on the emulated PC, shown on the terminal it was started from.
//
// The command line is read first, once, into the run's options: the usage, the version and a
// refused line go out as plain text without touching the terminal, as does a terminal that
// cannot show the screen. The program chooses the terminal console, runs the editor in a
// session on it, and says what became of the table in plain lines once the terminal has been
// given back. In a
// console window of its own (a double-click on the program on Windows), a key closes the window
// once something was said, so that it can be read.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/editor.h"
#include "app/outcome_lines.h"
#include "pc/machine.h"
#include "platform/arguments.h"
#include "platform/console_text.h"
#include "screen/pc_session.h"
#include "terminal/own_console.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_type.h"

namespace {

constexpr int EXIT_USAGE = 2;  // a bad command line, or no terminal to run on

// What a run says in plain lines, instead of running or once the terminal is given back, and
// whether it said anything at all.
class PlainLines {
public:
    void say(FILE* stream, std::string_view text) {
        if (text.empty()) return;
        platform_write_text(stream, text);
        said_ = true;
    }
    bool said() const { return said_; }

private:
    bool said_ = false;
};

// The answer to a command line that asks for no run; -1 when it asks for one.
int answer_without_running(const CommandChoice& command, PlainLines& lines) {
    switch (command.action) {
    case CommandAction::help: lines.say(stdout, EDITOR_USAGE); return 0;
    case CommandAction::version: lines.say(stdout, EDITOR_VERSION_LINE); return 0;
    case CommandAction::refuse: lines.say(stderr, command.refusal); return EXIT_USAGE;
    case CommandAction::run: break;
    }
    return -1;
}

// The terminal this program shows the editor on: the one it was started from, when TERM names
// one that can show the screen. Null, having said why, when there is none.
std::unique_ptr<TerminalConsole> open_terminal(PlainLines& lines) {
    if (const char* refusal = terminal_type_refusal(std::getenv("TERM"))) {
        lines.say(stderr, refusal);
        return nullptr;
    }
    std::string error;
    auto console = TerminalConsole::open(&error);
    if (!console) lines.say(stderr, "vesk-edit: " + error + "\n");
    return console;
}

int run(int raw_argc, char** raw_argv, PlainLines& lines) {
    Utf8Arguments arguments(raw_argc, raw_argv);
    const CommandChoice command = editor_read_command_line(arguments.argc(), arguments.argv());
    const int answered = answer_without_running(command, lines);
    if (answered >= 0) return answered;
    const std::unique_ptr<TerminalConsole> console = open_terminal(lines);
    if (!console) return EXIT_USAGE;
    console->use_mouse(command.mouse && !editor_env_refuses_mouse(std::getenv("VESK_NO_MOUSE")));
    EditorOutcome outcome;
    int status = 0;
    {
        const PcSession session(console.get());
        status = editor_run(command, &outcome);
    }
    console->finish(pc_current_frame());
    const OutcomeLines outcome_lines = editor_outcome_lines(outcome);
    lines.say(stdout, outcome_lines.out);
    lines.say(stderr, outcome_lines.err);
    return status;
}

}  // namespace

int main(int raw_argc, char** raw_argv) {
    PlainLines lines;
    const int status = run(raw_argc, raw_argv, lines);
    // Started on its own in a console window (a double-click on the program), the window would
    // close as the program ends, with what it said unread.
    if (lines.said() && console_is_own_window()) console_wait_before_closing();
    return status;
}
