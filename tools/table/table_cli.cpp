/*
 * Turns a command line into one call of a table_command_ function and returns its exit status.
 * table_cli_run builds the CLI11 parser, and declare ties every option to a member of one
 * Arguments object, which parsing fills in. misfit then refuses combinations the parser cannot
 * judge, and run converts the option words to enums and characters and picks the function by
 * command name. Refusals made here are a line on err and TABLE_EXIT_TROUBLE. The order is fixed:
 * declare before parse, parse before misfit, misfit before run.
 */
#include "tools/table/table_cli.h"

#include <CLI/CLI.hpp>

#include <map>

#include "vesk_version.h"

#include "data/enemy_file.h"
#include "tools/table/table_commands.h"
#include "tools/table/table_help.h"
#include "tools/table/table_text.h"

namespace {

constexpr const char* DESCRIPTION =
    "The VESK monster table (VENEMY.DAT) as a listing, as CSV, TSV or JSON and back, compared and "
    "checked, its changes shared as mods, its balance drawn. TABLE is VENEMY.DAT in the current "
    "directory unless named.";

// Shown under the tool's help and each command's. A status depends on the command: a table that
// cannot be opened is 1 for list, but 2 for diff and check, where 1 already means differences or
// findings.
constexpr const char* FOOTER =
    "Exit status: 0 done; 1 the table cannot be opened (error 0010); 6 it is short or the import's\n"
    "save failed (error 0015); 2 other trouble (the table in use by an editor or changed since it\n"
    "was read included); 3 a mod's conflicts (nothing written). diff: 0 same, 1 different, 2\n"
    "trouble. check: 0 clean, 1 findings, 2 not a table. See vesk-table(1).";

// What the command line said.
struct Arguments {
    // One set of members serves all commands, as only one command is parsed in a run: table is
    // also diff's A, and output belongs to export, diff and report. An empty string means the
    // option was not given.
    std::string table = ENEMY_FILE_NAME;
    std::string other;  // import's FILE, diff's second table
    std::string output;
    std::string format;
    std::string delimiter;
    std::string encoding;
    // 0 stands for no --level: the range check starts at 1, so the command line cannot give 0
    // itself.
    int level = 0;
    bool dry_run = false;
    bool partial = false;
    bool spreadsheet_safe = false;
    bool mod = false;  // diff --mod
    ModInfo info;
    std::vector<std::string> files;  // apply's mods and table, mod-info's mods
    bool reverse = false;
    bool force = false;
    std::string against;  // report's
    std::string report_mod;
};

// An empty name, when --format was not given, yields nullopt, and the choice is left to the
// command. Other names have passed the IsMember check of their command, which for import leaves
// out lines.
std::optional<TableFormat> format_of(const std::string& name) {
    if (name == "csv") return TableFormat::csv;
    if (name == "tsv") return TableFormat::tsv;
    if (name == "json") return TableFormat::json;
    if (name == "lines") return TableFormat::lines;
    return std::nullopt;
}

// CSV's separators, by name and as the character itself.
constexpr std::pair<const char*, char> DELIMITERS[] = {{"comma", ','}, {"semicolon", ';'}, {"tab", '\t'},
                                                       {",", ','},     {";", ';'},         {"\t", '\t'}};

// Used twice: by the validator to accept or refuse the word, and by run to get the character. An
// empty name matches no entry, so an option not given becomes nullopt.
std::optional<char> delimiter_of(const std::string& name) {
    for (const auto& [word, delimiter] : DELIMITERS)
        if (name == word) return delimiter;
    return std::nullopt;
}

// --delimiter's check, naming the choices in words (a tab would not show in a message).
const CLI::Validator DELIMITER_CHOICE(
    [](std::string& name) {
        // CLI11 takes an empty string as acceptance and any other as the error message. The name
        // is left unchanged, so Arguments keeps the word as typed.
        return delimiter_of(name) ? std::string() : name + " is not comma, semicolon or tab (nor , or ;)";
    },
    "");

void add_table(CLI::App* command, Arguments* a, const char* what = "the monster table (- for standard input)") {
    command->add_option("TABLE", a->table, what)->capture_default_str();
}

void add_csv_options(CLI::App* command, Arguments* a, const char* delimiter_what) {
    // option_text sets what the help shows after the option's name; the check still accepts the
    // characters themselves as well.
    command->add_option("--delimiter", a->delimiter, delimiter_what)
        ->option_text("comma|semicolon|tab")
        ->check(DELIMITER_CHOICE);
    command->add_flag("--spreadsheet-safe", a->spreadsheet_safe,
                      "texts a spreadsheet would take as formulas or numbers (=1+1, 007) behind an apostrophe");
}

// Declares every command; returns them by name.
std::map<std::string, CLI::App*> declare(CLI::App* app, Arguments* a) {
    // CLI11 keeps the addresses of a's members and writes to them while parsing, so the object
    // must outlive the parse. The commands belong to app, and the pointers in the map are good
    // only as long as it is.
    std::map<std::string, CLI::App*> commands;
    CLI::App* list = commands["list"] =
        app->add_subcommand("list", "The whole table as aligned text: record, level, monster and the seven fields.");
    add_table(list, a);
    list->add_option("--level", a->level, "only the monsters of this level")->check(CLI::Range(1, LEVEL_COUNT));

    CLI::App* exporter = commands["export"] =
        app->add_subcommand("export",
                            "Every record as CSV (RFC 4180, UTF-8), TSV, JSON or lines (one field a line, for "
                            "diffs), texts as UTF-8, numbers as stored.");
    add_table(exporter, a);
    exporter
        ->add_option("--format", a->format,
                     "csv (the default), tsv, json or lines; -o NAME.json or NAME.tsv gives that")
        ->check(CLI::IsMember({"csv", "tsv", "json", "lines"}));
    exporter->add_option("-o,--output", a->output, "write to FILE instead of standard output");
    add_csv_options(exporter, a, "CSV's separator: comma (the default), semicolon or tab; , and ; work too");

    CLI::App* importer = commands["import"] =
        app->add_subcommand("import",
                            "Reads a CSV, TSV or JSON export back: checks every row, then writes only the changed "
                            "fields, or lists every problem and changes nothing.");
    // Positional arguments are filled in the order they are declared, so FILE must come before
    // TABLE: in "import x.csv my.dat" the table is my.dat, and with one name the table stays the
    // default.
    importer->add_option("FILE", a->other, "the CSV, TSV or JSON file (- for standard input)")->required();
    // The text replaces add_table's usual one because import, like recover, writes to the table
    // and refuses - for it.
    add_table(importer, a, "the monster table");
    importer
        ->add_option("--format", a->format,
                     "csv, tsv or json (default: from FILE's name, else from its first character)")
        ->check(CLI::IsMember({"csv", "tsv", "json"}));
    add_csv_options(importer, a,
                    "CSV's separator: comma, semicolon or tab (default: from the header row); , and ; work too");
    importer->add_option("--encoding", a->encoding, "utf-8 (the default) or cp1252, as older spreadsheets save")
        ->check(CLI::IsMember({"utf-8", "cp1252"}));
    importer->add_flag("-p,--partial", a->partial,
                       "the file has the record column and any others, and any records: change only those fields");
    importer->add_flag("-n,--dry-run", a->dry_run, "show what would change and write nothing");

    CLI::App* diff = commands["diff"] =
        app->add_subcommand("diff",
                            "The field-by-field differences of two tables; exit status 0 same, 1 different, "
                            "2 trouble.");
    diff->add_option("A", a->table, "the old table (- for standard input, or a pipe)")->required();
    diff->add_option("B", a->other, "the new table (- for standard input, or a pipe)")->required();
    diff->add_flag("--mod", a->mod, "write the differences as a mod (JSON) that apply makes into A's changes");
    diff->add_option("-o,--output", a->output, "with --mod: write the mod to FILE instead of standard output");
    diff->add_option("--title", a->info.title, "with --mod: the mod's title");
    diff->add_option("--author", a->info.author, "with --mod: who made it");
    diff->add_option("--description", a->info.description, "with --mod: what it does");

    CLI::App* apply = commands["apply"] =
        app->add_subcommand("apply",
                            "Writes the changes of one or more mods into the table, or lists every conflict and "
                            "writes nothing (exit status 3).");
    // A single list takes the mods and the table together, since a list of any length followed by
    // an optional name could not be told apart here. table_command_apply gets it whole.
    apply->add_option("FILES", a->files, "the mods (- for standard input), then the table unless the last is a mod")
        ->required();
    apply->add_flag("-n,--dry-run", a->dry_run, "show what would change and write nothing");
    apply->add_flag("--reverse", a->reverse, "take the mods back out: each changed field back to what it was");
    apply->add_flag("--force", a->force, "write over conflicts, naming each field overwritten");

    CLI::App* mod_info = commands["mod-info"] =
        app->add_subcommand("mod-info", "What a mod changes, in words: its monsters and fields, level by level.");
    mod_info->add_option("MOD", a->files, "the mod (- for standard input)")->required();

    CLI::App* report = commands["report"] =
        app->add_subcommand("report",
                            "The table's balance as one HTML page: each number field charted by level, the "
                            "monsters that stand out listed; what changed, against an old table or with a mod.");
    add_table(report, a);
    report->add_option("-o,--output", a->output, "write to FILE.html instead of standard output");
    CLI::Option* against = report->add_option("--against", a->against, "show the changes since this older table");
    // Bound to report_mod because a->mod is diff's flag, while this option takes a file name.
    // excludes refuses the two options together in either order, so at most one of against and
    // report_mod is set.
    report->add_option("--mod", a->report_mod, "show the changes this mod makes")->excludes(against);

    CLI::App* check = commands["check"] =
        app->add_subcommand("check",
                            "Size, over-long and unterminated texts, control bytes, colour codes and negative "
                            "numbers; exit status 0 clean, 1 findings, 2 not a table.");
    add_table(check, a);

    CLI::App* recover = commands["recover"] =
        app->add_subcommand("recover",
                            "Undoes a save that was interrupted, from its journal, as the editor does at its "
                            "start; the other commands only read, and say when one waits.");
    add_table(recover, a, "the monster table");
    for (auto& [name, command] : commands) command->footer(FOOTER);
    return commands;
}

// What the options cannot say alone: the options that fit only some formats.
std::string misfit(const std::string& name, const Arguments& a) {
    const std::optional<TableFormat> format = format_of(a.format);
    // No --format counts as CSV here, so --delimiter passes; the file names given to -o or as FILE
    // are not looked at.
    const bool csv = !format || *format == TableFormat::csv;
    // A plain diff is passed none of these four, so without this refusal they would be dropped
    // without a word.
    if (name == "diff" && !a.mod &&
        (!a.output.empty() || !a.info.title.empty() || !a.info.author.empty() || !a.info.description.empty()))
        return "-o, --title, --author and --description are for diff --mod";
    if (!a.delimiter.empty() && !csv) return "--delimiter is for CSV: TSV is always tab-separated";
    // For export only, and only with a format named: --format json is refused, while csv, tsv and
    // no --format pass.
    if (a.spreadsheet_safe && name == "export" && format && !csv && *format != TableFormat::tsv)
        return "--spreadsheet-safe is for CSV and TSV, which spreadsheets open";
    return "";
}

int run(const std::string& name, const Arguments& a, std::ostream& out, std::ostream& err) {
    const std::optional<TableFormat> format = format_of(a.format);
    if (name == "list") return table_command_list(a.table, a.level, out, err);
    if (name == "export")
        return table_command_export(a.table, {format, delimiter_of(a.delimiter), a.spreadsheet_safe, a.output}, out,
                                    err);
    if (name == "import") {
        // Only cp1252 needs a test: the option's check leaves utf-8 or nothing as the other
        // values.
        const TableEncoding encoding = a.encoding == "cp1252" ? TableEncoding::cp1252 : TableEncoding::utf8;
        // The options are filled in by position. partial, spreadsheet_safe and dry_run are all
        // bool, so two of them swapped would still compile; keep the order of the options type.
        // The same goes for apply's three flags below.
        return table_command_import(
            a.other, a.table, {format, delimiter_of(a.delimiter), encoding, a.partial, a.spreadsheet_safe, a.dry_run},
            out, err);
    }
    // Must stand before the plain diff, whose test would match with --mod too.
    if (name == "diff" && a.mod) return table_command_diff_mod(a.table, a.other, {a.output, a.info}, out, err);
    if (name == "diff") return table_command_diff(a.table, a.other, out, err);
    if (name == "apply") return table_command_apply(a.files, {a.dry_run, a.reverse, a.force}, out, err);
    if (name == "mod-info") return table_command_mod_info(a.files, out, err);
    if (name == "report") return table_command_report(a.table, {a.output, a.against, a.report_mod}, out, err);
    if (name == "recover") return table_command_recover(a.table, out, err);
    // check is what remains. A command added to declare needs its own branch above, or it would
    // run as check.
    return table_command_check(a.table, out, err);
}

// CLI11's message in the program's voice: "A subcommand is required" as "a subcommand...". Only
// a word of lower-case letters after its capital is lowered, never a name such as FILE.
std::string lowercase_start(std::string message) {
    // The second character decides: "A subcommand" and "Value" are lowered, "FILE is required" is
    // not, nor is a message that starts with an option's dashes. The size test keeps message[1]
    // within the text.
    if (message.size() > 1 && message[0] >= 'A' && message[0] <= 'Z' &&
        ((message[1] >= 'a' && message[1] <= 'z') || message[1] == ' '))
        message[0] = static_cast<char>(message[0] - 'A' + 'a');
    return message;
}

}  // namespace

int table_cli_run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{DESCRIPTION, "vesk-table"};
    app.formatter(table_help_formatter());  // before the commands, which take it from the tool
    app.footer(FOOTER);
    // The two literals are joined by the compiler, so VESK_VERSION has to be a string literal.
    app.set_version_flag("--version", "vesk-table " VESK_VERSION);
    // A path that begins with / is a path on every system, never a Windows-style option.
    app.allow_windows_style_options(false);
    // Exactly one command; with none, parse throws and the message ends up in the refusal below.
    app.require_subcommand(1);
    Arguments arguments;
    const auto commands = declare(&app, &arguments);
    // CLI11 would take an unknown word for a missing command; it is named instead.
    if (argc > 1 && argv[1][0] != '-' && !commands.contains(argv[1])) {
        // Reached before parsing, and only for a first word without a dash, so --help and
        // --version go on to CLI11; an empty first word is named as unknown too. The list of
        // commands is written out by hand and has to follow declare.
        err << "vesk-table: unknown command " << table_quote(argv[1])
            << "; the commands are apply, check, diff, export, import, list, mod-info, recover and report (see "
               "--help)\n";
        return TABLE_EXIT_TROUBLE;
    }
    try {
        // CLI11 reports --help and --version by throwing as well, with exit code 0, so the handler
        // has to tell them from real errors.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // The help and the version go to standard output as CLI11 writes them; a refusal is one
        // line in the program's own voice.
        if (e.get_exit_code() == 0) return app.exit(e, out, err);
        err << "vesk-table: " << table_safe_cut_words(lowercase_start(e.what())) << "; try 'vesk-table --help'\n";
        return TABLE_EXIT_TROUBLE;
    }
    // The map holds every declared command, but only the one that was given is parsed, so the loop
    // returns at that one.
    for (const auto& [name, command] : commands) {
        if (!command->parsed()) continue;
        if (const std::string problem = misfit(name, arguments); !problem.empty()) {
            err << "vesk-table " << name << ": " << problem << "\n";
            return TABLE_EXIT_TROUBLE;
        }
        return run(name, arguments, out, err);
    }
    return TABLE_EXIT_TROUBLE;  // not reached: a command is required
}
