// vesk-table with the spreadsheet and the version control modders use: an export opened in
// LibreOffice Calc (headless) and saved again, as CSV, semicolon CSV and tab-separated text,
// imports back byte for byte, and an edited gold as exactly that field; the git recipe of
// vesk-table(1) shows a changed table one field a line. Each is skipped, saying why, where
// the program is missing.
#include <gtest/gtest.h>

#include "tests/e2e/file_bytes.h"
#include "tests/e2e/sample_monsters.h"
#include "tests/e2e/table_tools.h"

namespace {

struct CalcCase {
    const char* name;
    const char* exported;  // export's options and file
    const char* filter;    // Calc's CSV filter options: separator, quote, UTF-8, first line
    const char* edit;      // a shell command run on the export before Calc reads it, or ""
    const char* imported;  // import's options, with the file Calc saved
    const char* report;
};

// Calc reads the file as a person would open it (UTF-8, the separator named), keeps it as a
// spreadsheet, and saves it as text again without quoting every text.
std::string through_calc(const std::string& file, const std::string& filter) {
    const std::string soffice = "soffice -env:UserInstallation=file://$PWD/profile --headless ";
    return soffice + "--infilter=CSV:" + filter + " --convert-to xlsx --outdir sheet " + file + " >/dev/null && " +
           soffice + "--convert-to 'csv:Text - txt - csv (StarCalc):" + filter +
           ",,0,false,true,true' --outdir back sheet/" + file.substr(0, file.find('.')) + ".xlsx >/dev/null";
}

TEST(TableSpreadsheet, ACalcRoundTripOfASpreadsheetSafeExportChangesOnlyWhatWasEdited) {
    if (!have_program("soffice")) GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: no Calc round trip";
    const std::string gold_9 = "sed -i 's/^\\(9,1,9,[^,]*,[0-9-]*\\),1,/\\1,750,/' t.csv";
    const CalcCase cases[] = {
        {"csv", "--spreadsheet-safe -o t.csv", "44,34,76,1", "", "--spreadsheet-safe back/t.csv",
         "no field changed; nothing written\n"},
        {"semicolons", "--spreadsheet-safe --delimiter ';' -o t.csv", "59,34,76,1", "", "--spreadsheet-safe back/t.csv",
         "no field changed; nothing written\n"},
        {"tsv", "--spreadsheet-safe -o t.tsv", "9,34,76,1", "", "--spreadsheet-safe --format tsv back/t.csv",
         "no field changed; nothing written\n"},
        {"one gold edited", "--spreadsheet-safe -o t.csv", "44,34,76,1", gold_9.c_str(),
         "--spreadsheet-safe back/t.csv", "changed 1 field in 1 record of VENEMY.DAT\n"},
    };
    for (const CalcCase& c : cases) {
        const ToolFolder folder;
        const std::string file = std::string(c.exported).substr(std::string(c.exported).rfind(' ') + 1);
        folder.sh_ok("\"$T\" export " + std::string(c.exported));
        if (*c.edit != '\0') folder.sh_ok(c.edit);
        folder.sh_ok(through_calc(file, c.filter));
        EXPECT_EQ(folder.sh_ok("\"$T\" import " + std::string(c.imported)), c.report) << c.name;
        const bool edited = *c.edit != '\0';
        EXPECT_EQ(folder.sh_ok("\"$T\" diff orig.dat VENEMY.DAT", edited ? 1 : 0),
                  edited ? "record 9 (level 1, monster 9) gold: 1 -> 750\n" : "")
            << c.name;
    }
}

// Without the option Calc computes the name "=1+1" and reads "007" as 7: what the option is for.
TEST(TableSpreadsheet, APlainExportThroughCalcLosesTheTextsCalcComputes) {
    if (!have_program("soffice")) GTEST_SKIP() << "LibreOffice Calc (soffice) is not installed: no Calc round trip";
    const ToolFolder folder;
    folder.sh_ok("\"$T\" export -o t.csv && " + through_calc("t.csv", "44,34,76,1"));
    const std::string shown = folder.sh_ok("\"$T\" import --dry-run back/t.csv");
    EXPECT_NE(shown.find("record 4 (level 1, monster 4) name: \"=1+1\" -> \"2\"\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("record 5 (level 1, monster 5) weapon: \"007\" -> \"7\"\n"), std::string::npos) << shown;
}

// The recipe of vesk-table(1): the table diffed one field a line, read from git's objects
// through standard input and through a pipe.
TEST(TableSpreadsheet, GitShowsAChangedTableOneFieldALine) {
    if (!have_program("git") || !have_program("bash")) GTEST_SKIP() << "git or bash is not installed: no git recipe";
    const ToolFolder folder;
    const std::string git = "git -c user.name=Modder -c user.email=modder@example.invalid ";
    folder.sh_ok(
        "export GIT_CONFIG_NOSYSTEM=1 && git init -q . && echo 'VENEMY.DAT diff=vesk' > .gitattributes && "
        "git config diff.vesk.textconv \"'$T' export --format lines\" && git add VENEMY.DAT .gitattributes && " +
        git + "commit -qm monsters && printf 'record,gold\\n9,750\\n' > gold.csv && \"$T\" import -p gold.csv");
    const std::string diff = folder.sh_ok("GIT_CONFIG_NOSYSTEM=1 git diff VENEMY.DAT");
    EXPECT_NE(diff.find("\n-record 9 (level 1, monster 9) gold: 1\n+record 9 (level 1, monster 9) gold: 750\n"),
              std::string::npos)
        << diff;
    EXPECT_EQ(diff.find('\r'), std::string::npos);
    EXPECT_EQ(folder.sh_ok("git show HEAD:VENEMY.DAT | \"$T\" list - --level 1"),
              folder.sh_ok("\"$T\" list orig.dat --level 1"));
    EXPECT_EQ(folder.sh_ok("bash -c '\"$T\" diff <(git show HEAD:VENEMY.DAT) VENEMY.DAT'", 1),
              "record 9 (level 1, monster 9) gold: 1 -> 750\n");
}

}  // namespace
