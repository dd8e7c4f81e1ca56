#include "tools/table/table_help.h"

#include <sstream>

namespace {

// Where the descriptions of options and commands begin.
constexpr std::size_t DESCRIPTION_COLUMN = 26;

// CLI11's formatter with its texts wrapped: CLI11 indents what follows a '\n' of a description
// to the description column, so a description wrapped to the room beside the names keeps to
// TABLE_HELP_COLUMNS.
class WrappingFormatter : public CLI::Formatter {
public:
    WrappingFormatter() { column_width(DESCRIPTION_COLUMN); }

    std::string make_description(const CLI::App* app) const override {
        const std::string text = app->get_description();
        return text.empty() ? "" : table_help_wrap(text, TABLE_HELP_COLUMNS) + "\n";
    }

    std::string make_footer(const CLI::App* app) const override {
        const std::string text = app->get_footer();
        return text.empty() ? "" : table_help_wrap(text, TABLE_HELP_COLUMNS) + "\n";
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        return table_help_wrap(option->get_description(), TABLE_HELP_COLUMNS - DESCRIPTION_COLUMN);
    }

    std::string make_subcommand(const CLI::App* command) const override {
        std::stringstream out;
        CLI::detail::format_help(out, command->get_display_name(true),
                                 table_help_wrap(command->get_description(), TABLE_HELP_COLUMNS - DESCRIPTION_COLUMN),
                                 DESCRIPTION_COLUMN);
        return out.str();
    }
};

}  // namespace

std::string table_help_wrap(std::string_view text, std::size_t width) {
    std::string out;
    std::size_t line = 0;  // columns of the line being filled
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \n", at);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (line > 0 && line + 1 + word.size() > width) {
            out += '\n';
            line = 0;
        } else if (line > 0) {
            out += ' ';
            ++line;
        }
        out += word;
        line += word.size();
        at = end;
    }
    return out;
}

std::shared_ptr<CLI::Formatter> table_help_formatter() { return std::make_shared<WrappingFormatter>(); }
