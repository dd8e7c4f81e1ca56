// A folder of the test's own holding a sample table, and a state folder beside it for the
// journals of the programs started on it (their XDG_STATE_HOME); what a stopped save left there.
#pragma once

#include <string>

#include "testing/temp_dir.h"
#include "tests/e2e/sample_monsters.h"

// What a stopped save left for the next open of its table.
enum class JournalLeft {
    none,
    torn,      // the beginning of a journal: removed, the table as it was
    to_undo,   // a whole journal of an unfinished save: put back
    finished,  // a whole journal of a save that finished: removed, the new table kept
};

// The table a folder is made with: the sample as a file of `kind`, at `path` in the folder (its
// folders made).
struct FolderTable {
    FileKind kind = FileKind::whole;
    std::string path = "VENEMY.DAT";
};

// The folder may be read by every user, the table written by every user, the state folder
// written by every user: another user may open the table and keep journals in the state folder,
// not beside the table (the folder stays this user's).
class TableFolder {
public:
    explicit TableFolder(const FolderTable& table = {});
    ~TableFolder();
    TableFolder(const TableFolder&) = delete;
    TableFolder& operator=(const TableFolder&) = delete;

    // Lets every user write the folder (and the table's own folder): another user's journal may
    // then lie beside the table.
    void open_to_everyone() const;
    // Puts the table on a file system of its own, 64 KiB, so full that the journal does not
    // fit: the save fails with ENOSPC. False when mounting is not permitted here.
    bool make_full_file_system();
    // The table as it was made again, and no journals in the state folder.
    void reset() const;

    const std::string& path() const { return dir_.path(); }
    const std::string& table() const { return table_; }
    // What the table was made with (empty for a missing one).
    const std::string& original() const { return original_; }
    std::string beside_journal() const { return table_ + "-journal"; }
    const std::string& state() const { return state_.path(); }
    // No journal beside the table or in the state folder.
    bool no_journal() const;
    // What lies beside the table or in the state folder.
    JournalLeft journal_left() const;

private:
    std::string state_journals() const { return state_.path() + "/vesk-edit"; }

    TempDir dir_{"e2e"};
    TempDir state_{"e2e-state"};
    std::string table_;
    std::string original_;
    bool mounted_ = false;
};
