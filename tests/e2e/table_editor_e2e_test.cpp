// vesk-table against the real vesk-edit holding the table in a pseudo-terminal: the import is
// refused with the editor's process number and writes nothing, so that the editor's save
// meets no changed file; what only reads goes on and says whose the table is; once the
// editor has ended, the same import goes through.
#include <unistd.h>

#include "testing/wait_result_gtest.h"
#include "tests/e2e/editor_run.h"
#include "tests/e2e/file_bytes.h"
#include "tests/e2e/table_run.h"

namespace {

TEST(TableWithTheEditor, AnImportIsRefusedWhileTheEditorHoldsTheTable) {
    TableFolder folder;
    const std::string changes = folder.state() + "/changes.csv";
    write_export(new_table_bytes(), changes);  // the first monster's gold 42
    EditorRun editor(folder);
    ASSERT_TRUE(ok(editor.wait_main_screen(1, 1)));
    const std::string in_use =
        "vesk-table: VENEMY.DAT: in use by another editor (process " + std::to_string(editor.pid()) + "); ";

    const PipedResult refused = run_table_on(folder, {"import", changes});
    EXPECT_TRUE(refused.status.exited && refused.status.code == 2) << describe(refused.status);
    EXPECT_EQ(refused.err, in_use + "nothing was written: import again once it has ended\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(read_file(folder.table()), old_table_bytes());
    EXPECT_TRUE(folder.no_journal());

    const PipedResult dry = run_table_on(folder, {"import", "--dry-run", changes});
    EXPECT_TRUE(dry.status.exited && dry.status.code == 0) << describe(dry.status);
    EXPECT_EQ(dry.err, in_use + "the import itself is refused until it ends\n");
    const PipedResult listed = run_table_on(folder, {"list", "--level", "1"});
    EXPECT_TRUE(listed.status.exited && listed.status.code == 0) << describe(listed.status);
    EXPECT_EQ(listed.err, in_use + "this is the table as last saved, without its unsaved changes\n");
    EXPECT_NE(listed.out.find("Bog Wight 001"), std::string::npos) << listed.out;

    // The editor saves as if no one else had been there: no changed-file question.
    ASSERT_TRUE(ok(editor.edit_gold(77)));
    ASSERT_TRUE(ok(editor.open_exit_question()));
    editor.send("y");
    ExitStatus status;
    ASSERT_TRUE(ok(editor.session().wait_exit(&status)));
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    std::string edited = old_table_bytes();
    for (int i = 0; i < 4; ++i) edited[65 + static_cast<size_t>(i)] = static_cast<char>(77u >> (8 * i));
    EXPECT_EQ(read_file(folder.table()), edited);

    const PipedResult imported = run_table_on(folder, {"import", changes});
    EXPECT_TRUE(imported.status.exited && imported.status.code == 0) << describe(imported.status) << imported.err;
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(imported.out, "changed 1 field in 1 record of VENEMY.DAT\n");
    EXPECT_EQ(read_file(folder.table()), new_table_bytes());
    EXPECT_TRUE(folder.no_journal());
}

}  // namespace
