// vesk-table's mods and balance report on the whole table: the apply of a mod that changes
// every field of every record, and the report of that table against the one it came from
// (every point of every chart moved, every field in the table of changes). Each is the whole
// command, from its start to its end (the apply's journalled save and its syncs included, on
// the file system of the bench's folder), the median of RUNS; and the same work in this
// process alone, without the program's start or the files.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

#include "bench/measurements.h"
#include "testing/piped_run.h"
#include "tools/table/table_balance_page.h"
#include "tools/table/table_mod_apply.h"

namespace {

constexpr int RUNS = 21;

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every field changed: each number by one, each text by its last character (or one more).
Mod every_field_changed(const EnemyTable& table) {
    Mod mod{"all.json", {"Every field", "vesk-bench", ""}, {}};
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        for (int f = 0; f < TABLE_FIELD_COUNT; ++f) {
            const TableField& field = TABLE_FIELDS[static_cast<size_t>(f)];
            const ModValue from = table_mod_value(table[static_cast<size_t>(r)], field);
            ModValue to = from;
            if (!field.is_text)
                to.number = from.number == INT32_MAX ? from.number - 1 : from.number + 1;
            else if (static_cast<int>(to.text.size()) < enemy_text_layout(field.text).limit)
                to.text += '!';
            else
                to.text.back() = to.text.back() == '!' ? '?' : '!';
            mod.changes.push_back({r, f, from, to, 0});
        }
    }
    return mod;
}

// The median of RUNS runs of vesk-table, `before` run untimed ahead of each.
std::optional<double> time_command(const std::string& program, const std::vector<std::string>& arguments,
                                   const std::filesystem::path& folder, const std::function<void()>& before,
                                   Results& results) {
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
        before();
        const double start = now_ms();
        const PipedResult r = run_piped(program, arguments, folder.string());
        ms.push_back(now_ms() - start);
        if (!r.status.exited || r.status.code != 0) {
            results.fail("vesk-table " + arguments.front() + " ended with " + describe(r.status) + ": " + r.err);
            return std::nullopt;
        }
    }
    return percentile(ms, 50);
}

template <typename Work>
double time_in_process(Work work) {
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
        const double start = now_ms();
        work();
        ms.push_back(now_ms() - start);
    }
    return percentile(ms, 50);
}

}  // namespace

void measure_table(const BenchSetup& setup, Results& results) {
    const std::filesystem::path& folder = setup.folder.path();
    const std::string program =
        (std::filesystem::path(setup.editor).parent_path() / ".." / "tools" / "table" / "vesk-table")
            .lexically_normal()
            .string();
    const std::string sample = read_bytes(folder / "VENEMY.DAT");
    auto table = std::make_unique<EnemyTable>();
    std::copy_n(sample.begin(), ENEMY_FILE_BYTES, reinterpret_cast<char*>(table->data()));
    const Mod mod = every_field_changed(*table);
    write_bytes(folder / "all.json", table_mod_json(mod));
    const auto changed = std::make_unique<ModApplied>(table_mod_apply(*table, {mod}));
    write_bytes(folder / "CHANGED.DAT",
                std::string(reinterpret_cast<const char*>(changed->table.data()), sizeof(EnemyTable)));

    const auto apply_ms = time_command(
        program, {"apply", "all.json", "TABLE.DAT"}, folder, [&] { write_bytes(folder / "TABLE.DAT", sample); },
        results);
    if (apply_ms) results.set("table_apply_ms", *apply_ms);
    const auto report_ms = time_command(
        program, {"report", "CHANGED.DAT", "--against", "VENEMY.DAT", "-o", "changes.html"}, folder, [] {}, results);
    if (report_ms) results.set("table_report_ms", *report_ms);
    if (!apply_ms || !report_ms) return;
    const PipedResult plain = run_piped(program, {"report", "-o", "balance.html"}, folder.string());
    results.set("table_report_bytes", static_cast<double>(std::filesystem::file_size(folder / "balance.html")));
    results.set("table_report_changes_bytes", static_cast<double>(std::filesystem::file_size(folder / "changes.html")));

    const double apply_core = time_in_process([&] { table_mod_apply(*table, {mod}); });
    const double report_core = time_in_process([&] {
        table_balance_page({"CHANGED.DAT", &changed->table, table.get(), "VENEMY.DAT"});
    });
    results.note("vesk-table apply: a mod of all " + std::to_string(mod.changes.size()) + " fields, " +
                 format_number(apply_core, 2) +
                 " ms of it the apply in memory; report against the table it came "
                 "from, " +
                 format_number(report_core, 2) + " ms of it the page; medians of " + std::to_string(RUNS) +
                 " runs, each the whole command on " + folder.parent_path().string() + "'s file system" +
                 (plain.status.code == 0 ? "" : " (the plain report failed)"));
}
