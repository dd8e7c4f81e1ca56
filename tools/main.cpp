// vesk-make-sample [--force] PATH: writes a monster table of 131 invented monsters to PATH, to
// try the editor on. An existing file is left alone unless --force is given.
#include <cstdio>
#include <memory>
#include <string_view>

#include "data/printable.h"
#include "tools/sample_file.h"
#include "tools/sample_table.h"

namespace {

int usage() {
    std::fputs("usage: vesk-make-sample [--force] PATH\n"
               "Writes a monster table of 131 invented monsters to PATH (normally VENEMY.DAT);\n"
               "an existing file is only replaced with --force.\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool force = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--force")
            force = true;
        else if (arg.starts_with("-") || path != nullptr)
            return usage();
        else
            path = argv[i];
    }
    if (path == nullptr) return usage();

    auto table = std::make_unique<EnemyTable>();
    sample_fill_table(table.get());
    if (!sample_write_file(*table, path, force)) return 1;
    std::printf("vesk-make-sample: wrote %d monsters to %s\n", ENEMY_RECORD_COUNT,
                printable_ascii(path).c_str());
    return 0;
}
