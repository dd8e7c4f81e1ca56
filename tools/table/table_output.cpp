#include "tools/table/table_output.h"

#include <cstring>

#include "data/printable.h"
#include "platform/path_facts.h"
#include "platform/whole_file.h"
#include "tools/table/table_command_report.h"

namespace {

// Whether `output` names the very file the table was read from.
bool is_the_table(const PathFacts& named, const TableFile& table) {
    return !table.streamed && named.error == 0 && named.device == table.file.identity.device &&
           named.inode == table.file.identity.inode;
}

}  // namespace

int table_write_output(const std::string& output, const std::string& text, const std::vector<const TableFile*>& inputs,
                       std::ostream& out, std::ostream& err) {
    if (output.empty() || output == "-") {
        out << text;
        return 0;
    }
    const PathFacts named = platform_path_facts(output);
    for (const TableFile* input : inputs) {
        if (input != nullptr && is_the_table(named, *input)) {
            table_report(err, "will not write over the table " + printable_text(output) + " that it read");
            return TABLE_EXIT_TROUBLE;
        }
    }
    if (const int error = platform_write_whole_file(output, text); error != 0) {
        table_report(err, "cannot write " + printable_text(output) + ": " + std::strerror(error));
        return TABLE_EXIT_TROUBLE;
    }
    return 0;
}
