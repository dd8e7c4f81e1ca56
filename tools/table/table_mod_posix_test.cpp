// The built vesk-table's mods from end to end: diff --mod, apply (and its dry run, --reverse,
// --force), conflicts, changes already made, hostile mods refused with nothing written, the
// save's guards, mod-info and the balance report, with their messages and exit statuses.
#include <gtest/gtest.h>

#include "tools/table/table_file_test_util.h"

namespace {

using namespace table_test;

constexpr const char* UNDONE =
    "vesk-table: VENEMY.DAT: an interrupted save was undone: the table is as it was before it\n";

// A text as the editor stores it: its characters, a NUL, its length.
void store_text(Bytes& image, int record, int offset, const std::string& text) {
    // The NUL goes after the length byte and the characters, so for "Newt" at offset + 5. The
    // bytes behind it stay as they were, as a forward apply leaves them; otherwise the byte
    // comparisons with after_ would fail.
    put_text(image, record, offset, text);
    image[static_cast<size_t>(record) * ENEMY_RECORD_SIZE + static_cast<size_t>(offset) + 1 + text.size()] = 0;
}

// Each test starts with the sample as VENEMY.DAT and orig.dat, the same table with three fields
// changed as new.dat, and m.json, the mod between the two. before_ and after_ hold the two images,
// for comparing files byte for byte.
class TableModTest : public TableFolderTest {
protected:
    void SetUp() override {
        TableFolderTest::SetUp();
        before_ = sample_image();
        write_file(ENEMY_FILE_NAME, before_);
        write_file("orig.dat", before_);
        after_ = before_;
        // One number and two texts, in records 1, 2 and 12, so that the mod spans two levels. The
        // name gets shorter and the weapon longer, and the weapon's quotes and backslash must
        // survive both the JSON and the messages.
        put_number(after_, 0, GOLD_AT, 1000);
        store_text(after_, 1, NAME_AT, "Newt");
        store_text(after_, 11, WEAPON_AT, "A \"Quoted\" \\ Oar");
        write_file("new.dat", after_);
        // Status 0 although the tables differ: with --mod, a difference is the expected result. If
        // this fails, the test body does not run.
        ASSERT_EQ(run_table("diff --mod orig.dat new.dat -o m.json --title 'Rich mice' --author Ann").status, 0);
    }
    bool table_is(const Bytes& bytes) const { return read_file(ENEMY_FILE_NAME) == bytes; }
    // The journal lies beside the table during a save, so one left behind means a save that did
    // not finish.
    static bool journal_left() { return std::filesystem::exists(std::string(ENEMY_FILE_NAME) + "-journal"); }

    Bytes before_, after_;
};

// The exact bytes of the file, with records counted from 1. There is no description key because
// none was given.
constexpr const char* THE_MOD =
    "{\n"
    "  \"author\": \"Ann\",\n"
    "  \"changes\": [\n"
    "    {\"field\": \"gold\", \"from\": 4, \"record\": 1, \"to\": 1000},\n"
    "    {\"field\": \"name\", \"from\": \"Puddle Newt\", \"record\": 2, \"to\": \"Newt\"},\n"
    "    {\"field\": \"weapon\", \"from\": \"Wet Rope\", \"record\": 12, \"to\": \"A \\\"Quoted\\\" \\\\ Oar\"}\n"
    "  ],\n"
    "  \"format\": \"vesk-mod\",\n"
    "  \"title\": \"Rich mice\",\n"
    "  \"version\": 1\n"
    "}\n";

// The lines that apply prints for m.json, both when it writes and in a dry run. Inner quotes and
// backslashes are escaped here.
constexpr const char* THE_CHANGES =
    "record 1 (level 1, monster 1) gold: 4 -> 1000\n"
    "record 2 (level 1, monster 2) name: \"Puddle Newt\" -> \"Newt\"\n"
    "record 12 (level 2, monster 1) weapon: \"Wet Rope\" -> \"A \\\"Quoted\\\" \\\\ Oar\"\n";

TEST_F(TableModTest, DiffModWritesTheModThatApplyMakesIntoTheNewTableAndReverseTakesBackOut) {
    EXPECT_EQ(read_text("m.json"), THE_MOD);
    // Without -o the mod itself is the standard output, so nothing else may be printed there.
    const ProgramRun to_stdout = run_table("diff --mod orig.dat new.dat --title 'Rich mice' --author Ann");
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.out, THE_MOD) << "the same mod every time";
    EXPECT_EQ(to_stdout.err, "");

    const ProgramRun applied = run_table("apply m.json");
    EXPECT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out, std::string(THE_CHANGES) + "changed 3 fields in 3 records of VENEMY.DAT (applied m.json)\n");
    EXPECT_EQ(applied.err, "");
    // Equal to the byte, not only in the fields' values: the apply must leave the bytes after each
    // NUL just as store_text does.
    EXPECT_TRUE(table_is(after_));
    EXPECT_FALSE(journal_left());
    EXPECT_EQ(run_table("diff VENEMY.DAT new.dat").status, 0);

    const ProgramRun again = run_table("apply m.json");
    EXPECT_EQ(again.status, 0);
    // These lines double the backslash but leave the inner quotes bare, unlike the change lines
    // above.
    EXPECT_EQ(again.out,
              "record 1 (level 1, monster 1) gold: already 1000 (m.json)\n"
              "record 2 (level 1, monster 2) name: already \"Newt\" (m.json)\n"
              "record 12 (level 2, monster 1) weapon: already \"A \"Quoted\" \\\\ Oar\" (m.json)\n"
              "every change is already applied; nothing written\n");
    EXPECT_TRUE(table_is(after_));

    const ProgramRun reversed = run_table("apply --reverse m.json");
    EXPECT_EQ(reversed.status, 0) << reversed.err;
    EXPECT_TRUE(reversed.out.ends_with("changed 3 fields in 3 records of VENEMY.DAT (took out m.json)\n"))
        << reversed.out;
    // The weapon depends on the clearing: "Wet Rope" has 8 characters and replaces 16, so after
    // its NUL the bytes 9 to 16 of the text must be zeroed to match the sample again.
    EXPECT_TRUE(table_is(before_));
}

TEST_F(TableModTest, ADryRunSaysWhatWouldChangeAndWithoutATableWhatTheModHolds) {
    // A table named after the mod is used in place of VENEMY.DAT, and the summary names it.
    const ProgramRun dry = run_table("apply --dry-run m.json orig.dat");
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.out, std::string(THE_CHANGES) +
                           "would change 3 fields in 3 records of orig.dat (applying m.json); "
                           "nothing written (--dry-run)\n");
    EXPECT_EQ(read_file("orig.dat"), before_);

    std::filesystem::create_directory("empty");
    const std::string mod_info = run_table("mod-info m.json").out;
    // Only record 2 is named, from its own name change: mod-info takes no names from the
    // VENEMY.DAT in the folder.
    EXPECT_EQ(mod_info,
              "m.json: a mod of 3 changes to 3 monsters in 2 levels (name, gold, weapon)\n"
              "title: Rich mice\n"
              "author: Ann\n"
              "level 1, 2 monsters:\n"
              "  monster 1 (record 1): gold 4 -> 1000\n"
              "  monster 2 (record 2, \"Puddle Newt\"): name \"Puddle Newt\" -> \"Newt\"\n"
              "level 2, 1 monster:\n"
              "  monster 1 (record 12): weapon \"Wet Rope\" -> \"A \"Quoted\" \\\\ Oar\"\n");
    // Run inside the empty folder, where there is no table. The output is the same as that of
    // mod-info except for the path, and as mod_info starts with "m.json", putting "../" in front
    // is enough.
    const ProgramRun no_table = run_table("apply -n ../m.json", "", "env -C empty");
    EXPECT_EQ(no_table.status, 0) << no_table.err;
    EXPECT_EQ(no_table.out, "../" + mod_info +
                                "no table named and no VENEMY.DAT here: what the mods hold, not checked "
                                "against a table (--dry-run)\n");
    // Only a dry run can do without a table; a real apply fails when it finds none.
    const ProgramRun written = run_table("apply ../m.json", "", "env -C empty");
    EXPECT_EQ(written.status, 1);
    EXPECT_TRUE(written.err.starts_with("vesk-table: ERROR #0010")) << written.err;
}

TEST_F(TableModTest, ConflictsAreAllListedAndNothingIsWrittenUnlessForced) {
    Bytes changed = before_;
    // With 7 held, m.json finds neither its 4 nor its 1000. The name conflicts in another way:
    // both mods find what they expect but want different values.
    put_number(changed, 0, GOLD_AT, 7);
    write_file(ENEMY_FILE_NAME, changed);
    // Title and author are left out, which a mod may do.
    write_text("more.json",
               "{\"format\": \"vesk-mod\", \"version\": 1, \"changes\": ["
               "{\"record\": 2, \"field\": \"name\", \"from\": \"Puddle Newt\", \"to\": \"Eft\"}]}");
    const ProgramRun r = run_table("apply m.json more.json");
    EXPECT_EQ(r.status, 3);
    // The weapon's change could be made, but nothing is said of it, since nothing is written.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        r.err,
        "vesk-table: conflict: record 1 (level 1, monster 1) \"Cellar Mouse\" gold: the table holds 7; "
        "m.json changes 4 -> 1000\n"
        "vesk-table: conflict: record 2 (level 1, monster 2) \"Puddle Newt\" name: the table holds "
        "\"Puddle Newt\"; m.json changes \"Puddle Newt\" -> \"Newt\"; more.json changes \"Puddle Newt\" -> \"Eft\"\n"
        "vesk-table: 2 conflicts; nothing was changed (--force writes over them)\n");
    // Compared with the table as this test altered it, not with before_.
    EXPECT_TRUE(table_is(changed));
    EXPECT_FALSE(journal_left());
    // A dry run gives the same status for a conflict, so a script can test a mod without writing.
    EXPECT_EQ(run_table("apply --dry-run m.json").status, 3);

    // The order of the files decides: more.json comes last, so the name becomes "Eft", while the
    // gold has only m.json's value to take.
    const ProgramRun forced = run_table("apply --force m.json more.json");
    EXPECT_EQ(forced.status, 0) << forced.err;
    // What was overwritten goes to standard error even though the run succeeds, so the old values
    // are on record.
    EXPECT_EQ(forced.err,
              "vesk-table: overwrote record 1 (level 1, monster 1) \"Cellar Mouse\" gold with 1000 (m.json): "
              "the table held 7; m.json changes 4 -> 1000\n"
              "vesk-table: overwrote record 2 (level 1, monster 2) \"Puddle Newt\" name with \"Eft\" (more.json): "
              "the table held \"Puddle Newt\"; m.json changes \"Puddle Newt\" -> \"Newt\"; more.json changes "
              "\"Puddle Newt\" -> \"Eft\"\n");
    // The three fields are the two forced ones and the weapon, which had no conflict.
    EXPECT_TRUE(
        forced.out.ends_with("changed 3 fields in 3 records of VENEMY.DAT (applied m.json, more.json); "
                             "2 conflicts forced\n"))
        << forced.out;
    // Past the NUL of "Eft" the old characters "le Newt" remain in the file; the list must show
    // only the text before it.
    EXPECT_EQ(run_table("list --level 1").out.find("Puddle Newt"), std::string::npos);
}

// err holds only the lines of the problems; the test adds the closing count itself.
struct HostileCase {
    const char* name;
    std::string text;
    std::string err;
};

TEST_F(TableModTest, AHostileModIsRefusedWithALineForEachProblemAndNothingIsWritten) {
    // "\x7F" is a literal of its own because the E after it would be read as another hex digit.
    // The other cases sit just past a limit or well outside it: 52 characters where 51 fit, record
    // 200 of 131, and one byte more than 16 MiB.
    const HostileCase cases[] = {
        {"not JSON",
         "\x7F"
         "ELF",
         "vesk-table: bad.json: not JSON: parse error at line 1, column 1: syntax error while "
         "parsing value - invalid literal; last read: '\\u{007F}'\n"},
        {"not a mod", "{\"format\": \"vesk-save\"}",
         "vesk-table: bad.json: \"format\" is \"vesk-save\", not \"vesk-mod\"; this is no mod\n"},
        {"a text too long and a record that is not there",
         "{\"format\": \"vesk-mod\", \"version\": 1, \"changes\": [{\"record\": 1, \"field\": \"name\", \"from\": "
         "\"Cellar Mouse\", \"to\": \"" +
             std::string(52, 'x') + "\"}, {\"record\": 200, \"field\": \"gold\", \"from\": 1, \"to\": 2}]}",
         "vesk-table: bad.json, change 1 (record 1 name), key to: 52 characters; name takes at most 51\n"
         "vesk-table: bad.json, change 2, key record: record 200 does not exist; the records are 1 to 131\n"},
        {"over 16 MiB", std::string((16u << 20) + 1, ' '),
         "vesk-table: bad.json is over 16 MiB, far more than a mod\n"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_text("bad.json", c.text);
        // The good mod is named first, so the unchanged table shows that all mods are read before
        // any is applied.
        const ProgramRun r = run_table("apply m.json bad.json");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Each problem takes one line, so the line ends give the number: two lines make "2
        // problems", one makes "1 problem".
        const size_t problems = static_cast<size_t>(std::count(c.err.begin(), c.err.end(), '\n'));
        EXPECT_EQ(r.err, c.err + "vesk-table: " + std::to_string(problems) +
                             (problems == 1 ? " problem" : " problems") + "; nothing was changed\n");
        EXPECT_TRUE(table_is(before_));
        EXPECT_FALSE(journal_left());
    }
}

// Apply writes as import does: an interrupted save's journal is put back first, a table an
// editor holds is not written, a file-size limit fails the save and leaves the table.
TEST_F(TableModTest, ApplyWritesThroughTheSaveThatImportUses) {
    // The recovery has to come before the mod is checked, since m.json expects the values of
    // before_. The run then ends with the mod applied and with only the recovery reported.
    leave_interrupted_save(ENEMY_FILE_NAME, before_, after_);
    const ProgramRun recovered = run_table("apply m.json");
    EXPECT_EQ(recovered.status, 0);
    EXPECT_EQ(recovered.err, UNDONE);
    EXPECT_TRUE(table_is(after_));
    EXPECT_FALSE(journal_left());

    // The table is put back first; with the mod already applied there would be nothing to save and
    // the limit would not be met.
    write_file(ENEMY_FILE_NAME, before_);
    const ProgramRun limited = run_table("apply m.json", "ulimit -f 10");
    EXPECT_EQ(limited.status, 6);
    EXPECT_TRUE(limited.err.starts_with("vesk-table: ERROR #0015")) << limited.err;
    EXPECT_TRUE(table_is(before_));

    // The table stays held until the end of the test, so both runs below meet it.
    const EditorHolding editor(ENEMY_FILE_NAME);
    ASSERT_TRUE(editor.held());
    // The process number differs from run to run, so the message is put together here.
    const std::string in_use =
        "vesk-table: VENEMY.DAT: in use by another editor (process " + std::to_string(editor.pid()) + "); ";
    const ProgramRun held = run_table("apply m.json");
    EXPECT_EQ(held.status, 2);
    EXPECT_EQ(held.err, in_use + "nothing was written: apply again once it has ended\n");
    // A dry run only reads, so it goes on and warns that the editor may have changes not yet
    // saved.
    const ProgramRun dry = run_table("apply -n m.json");
    EXPECT_EQ(dry.status, 0);
    EXPECT_EQ(dry.err, in_use + "this is the table as last saved, without its unsaved changes\n");
    EXPECT_TRUE(table_is(before_));
}

TEST_F(TableModTest, TheCommandLinesOfTheModsAndTheReport) {
    const struct {
        const char* arguments;
        int status;
        // Only the start of standard error is compared, and an empty start matches anything, so
        // "apply - <m.json" is checked by its status alone. In the title case the shell's printf
        // makes the byte 0xFF, which UTF-8 never contains.
        const char* err_starts;
    } cases[] = {
        {"diff orig.dat new.dat -o x.json", 2,
         "vesk-table diff: -o, --title, --author and --description are for diff --mod"},
        {"diff --mod orig.dat new.dat -o new.dat", 2,
         "vesk-table: will not write the mod over the table itself (new.dat)"},
        {"diff --mod orig.dat orig.dat", 0, "vesk-table: the tables' fields are the same: the mod changes nothing\n"},
        {"diff --mod orig.dat new.dat --title \"$(printf '\\377')\"", 2,
         "vesk-table: diff: --title is not UTF-8; nothing was written"},
        {"apply", 2, "vesk-table: FILES is required"},
        {"apply - - <m.json", 2, "vesk-table: standard input (-) can be only one of the mods"},
        {"apply - <m.json", 0, ""},
        {"mod-info missing.json", 2, "vesk-table: cannot read missing.json: No such file or directory"},
        {"report --against orig.dat --mod m.json", 2, "vesk-table: --against excludes --mod"},
        {"report -o VENEMY.DAT", 2, "vesk-table: will not write the report over the table itself (VENEMY.DAT)"},
        {"report missing.dat", 1, "vesk-table: ERROR #0010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun r = run_table(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_TRUE(r.err.starts_with(c.err_starts)) << r.err;
    }
    for (const char* help : {"apply --help", "mod-info --help", "report --help", "diff --help"}) {
        const ProgramRun r = run_table(help);
        EXPECT_EQ(r.status, 0) << help;
        // The help of all four commands has to explain status 3, including that of diff and
        // mod-info.
        EXPECT_NE(r.out.find("3 a mod's conflicts"), std::string::npos) << help;
    }
}

TEST_F(TableModTest, TheReportIsOnePageOfTheTableOrOfWhatChanged) {
    const ProgramRun r = run_table("report -o balance.html");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const std::string page = read_text("balance.html");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(page.find("<h1>Balance of VENEMY.DAT</h1>"), std::string::npos);
    // A second run must give the same page, so nothing that varies between runs, such as the time,
    // may go into it.
    EXPECT_EQ(run_table("report").out, page);

    const std::string against = run_table("report --against orig.dat new.dat").out;
    EXPECT_NE(against.find("Against orig.dat: 3 fields changed in 3 records."), std::string::npos);
    // The mod is applied for the report only, and the page compares the result with the table as
    // it is.
    const std::string with_mod = run_table("report --mod m.json").out;
    EXPECT_NE(with_mod.find("<h1>Balance of VENEMY.DAT with m.json</h1>"), std::string::npos);
    EXPECT_NE(with_mod.find("Against VENEMY.DAT as it is: 3 fields changed in 3 records."), std::string::npos);

    // The table now holds 1000 gold in record 1, so a change from 5 to 6 finds neither value.
    write_file(ENEMY_FILE_NAME, after_);
    write_text("more.json",
               "{\"format\": \"vesk-mod\", \"version\": 1, \"changes\": ["
               "{\"record\": 1, \"field\": \"gold\", \"from\": 5, \"to\": 6}]}");
    const ProgramRun conflict = run_table("report --mod more.json -o c.html");
    EXPECT_EQ(conflict.status, 3);
    EXPECT_EQ(conflict.err,
              "vesk-table: conflict: record 1 (level 1, monster 1) \"Cellar Mouse\" gold: the table holds "
              "1000; more.json changes 5 -> 6\nvesk-table: 1 conflict; no report was made\n");
    // The conflict stops the report before its file is created, so no page of a half-applied mod
    // is left.
    EXPECT_FALSE(std::filesystem::exists("c.html"));
}

}  // namespace
