/*
 * Passes the table's memory to the platform writer as raw bytes, then prints at most one line,
 * either a failure or a note about a replaced link.
 */
#include "tools/sample_file.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/console_text.h"
#include "platform/output_file.h"
#include "tools/output_words.h"

bool sample_write_file(const EnemyTable& table, const char* path, bool replace) {
    // The table is a reference, so sizeof covers all its records, not a pointer.
    const std::string_view bytes(reinterpret_cast<const char*>(table.data()), sizeof table);
    const OutputWrite written = platform_write_output(path, bytes, replace);
    const std::string line =
        written.ok() ? output_note(path, written) : output_failure_words(path, written, "use --force to replace it");
    if (!line.empty()) platform_write_text(stderr, "vesk-make-sample: " + line + "\n");
    return written.ok();
}
