// vesk-bench EDITOR [SAMPLE_MAKER]: runs the editor in pseudo-terminals on a sample table of its
// own and prints its speed and size figures, one `name: value unit` line each, then which goals
// they meet. Exit status 0 when every figure was measured, 1 when some could not be, 2 on a
// usage error. Goals missed do not change the status: the summary says so.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "bench/measurements.h"

namespace {

// The whole run is bounded: a hung session must not hold `make bench` up.
constexpr unsigned WATCHDOG_SECONDS = 110;

void on_watchdog(int) {
    static const char message[] = "vesk-bench: gave up after the time limit\n";
    [[maybe_unused]] ssize_t n = write(2, message, sizeof message - 1);
    _exit(1);  // closing the pty masters hangs the editors up
}

bool runnable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// The sample generator is built beside the editor: <build>/tools next to <build>/app.
std::string default_sample_maker(const std::string& editor) {
    return (std::filesystem::path(editor).parent_path() / ".." / "tools" / "vesk-make-sample")
        .lexically_normal()
        .string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: vesk-bench EDITOR [SAMPLE_MAKER]\n";
        return 2;
    }
    // The editor runs in a scratch folder: relative paths would no longer lead to it.
    const std::string editor = std::filesystem::absolute(argv[1]).string();
    const std::string maker = argc == 3 ? std::filesystem::absolute(argv[2]).string() : default_sample_maker(editor);
    for (const std::string& program : {editor, maker}) {
        if (!runnable(program)) {
            std::cerr << "vesk-bench: cannot run " << program << "\n";
            return 2;
        }
    }
    signal(SIGALRM, on_watchdog);
    alarm(WATCHDOG_SECONDS);

    Results results;
    try {
        SampleFolder folder(maker);
        const BenchSetup setup{editor, folder};
        for (auto* measure : {measure_keys, measure_sixteen_colours, measure_fades, measure_table}) {
            try {
                measure(setup, results);
            } catch (const std::exception& e) {
                results.fail(e.what());
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "vesk-bench: " << e.what() << "\n";
        return 2;
    }
    results.print_figures(std::cout);
    results.print_summary(std::cout);
    return results.complete() ? 0 : 1;
}
