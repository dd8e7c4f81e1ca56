// The editor's command line: only the first argument counts, and only its first two characters.
#include "app/editor_internal.h"

bool editor_option_no_effects(int argc, char** argv) {
    if (argc < 2 || !argv || !argv[1]) return false;
    const char* first = argv[1];
    return (first[0] == '-' || first[0] == '/') && (first[1] == 'N' || first[1] == 'n');
}
