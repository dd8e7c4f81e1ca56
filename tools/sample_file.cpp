#include "tools/sample_file.h"

#include <cstdio>
#include <string_view>

#include "platform/output_file.h"
#include "tools/output_words.h"

bool sample_write_file(const EnemyTable& table, const char* path, bool replace) {
    const std::string_view bytes(reinterpret_cast<const char*>(table.data()), sizeof table);
    const OutputWrite written = platform_write_output(path, bytes, replace);
    const std::string line = written.ok() ? output_note(path, written)
                                          : output_failure_words(path, written, "use --force to replace it");
    if (!line.empty()) std::fprintf(stderr, "vesk-make-sample: %s\n", line.c_str());
    return written.ok();
}
