#include "tools/table/table_output.h"

#include "data/printable.h"
#include "platform/output_file.h"
#include "platform/path_facts.h"
#include "platform/whole_file.h"
#include "tools/output_words.h"
#include "tools/table/table_command_report.h"

namespace {

// Whether `output` names the very file the table was read from: by its own name, or, for a
// table streamed from standard input, the file the shell opened there (`- < VENEMY.DAT`).
bool is_the_table(const PathFacts& named, const std::string& output, const TableFile& table) {
    if (named.error != 0 || named.kind != PathKind::regular) return false;
    if (!table.streamed) return named.device == table.file.identity.device && named.inode == table.file.identity.inode;
    return table.file.path == "-" && platform_is_standard_input(output);  // else a pipe
}

}  // namespace

int table_write_output(const std::string& output, const std::string& text, const std::vector<const TableFile*>& inputs,
                       const char* what, std::ostream& out, std::ostream& err) {
    if (output.empty() || output == "-") {
        out << text;
        return 0;
    }
    const PathFacts named = platform_path_facts(output);
    for (const TableFile* input : inputs) {
        if (input != nullptr && is_the_table(named, output, *input)) {
            table_report(err, std::string("will not write the ") + what + " over the table itself (" +
                                  printable_text(output) + ")");
            return TABLE_EXIT_TROUBLE;
        }
    }
    const OutputWrite written = platform_write_output(output, text, true);
    if (!written.ok()) {
        // Where only the folder stands in the way, the shell can still write into the file.
        const std::string in_place =
            written.no_new_file && written.existed && !written.replaced_link
                ? "; without -o, the shell's > " + shell_word(output) + " writes into it in place"
                : "";
        table_report(err, output_failure_words(output, written, "") + in_place);
        return TABLE_EXIT_TROUBLE;
    }
    if (const std::string note = output_note(output, written); !note.empty()) table_report(err, note);
    return 0;
}
