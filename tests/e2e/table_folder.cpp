/*
 * Builds a throwaway folder with a sample table and a separate state folder, then judges what a
 * stopped save left in them. The constructor keeps the table's bytes, which are later written
 * again onto a small mounted file system or over an edited copy. Journals are sought beside the
 * table and in the state folder; the verdict comes from decoding them and checking the table's
 * checksum against theirs.
 */
#include "tests/e2e/table_folder.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "data/enemy_file.h"
#include "data/enemy_file_internal.h"
#include "tests/e2e/file_bytes.h"

namespace {

void write_table(const std::string& path, const std::string& bytes) {
    write_file(path, bytes);
    // The umask does not apply to chmod, so every user really gets write permission.
    chmod(path.c_str(), 0666);
}

}  // namespace

// table_ is built from dir_, so dir_ must stay declared before it.
TableFolder::TableFolder(const FolderTable& table)
    : table_(dir_.path() + "/" + table.path), original_(sample_file_bytes(table.kind)) {
    chmod(dir_.path().c_str(), 0755);
    chmod(state_.path().c_str(), 0777);
    std::filesystem::create_directories(std::filesystem::path(table_).parent_path());
    if (table.kind != FileKind::missing) write_table(table_, original_);
}

TableFolder::~TableFolder() {
    // Runs before the TempDir members are destroyed, so the mount is gone when they are;
    // MNT_DETACH works even while a process still uses it.
    if (mounted_) umount2(dir_.path().c_str(), MNT_DETACH);
}

void TableFolder::open_to_everyone() const {
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::all);
    std::filesystem::permissions(std::filesystem::path(table_).parent_path(), std::filesystem::perms::all);
}

bool TableFolder::make_full_file_system() {
    if (mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) return false;
    mounted_ = true;
    // The mount hides the table written by the constructor, so it is written again inside.
    write_table(table_, original_);
    // The table takes 8 of the 16 pages; with one more taken, the journal's 8 do not fit.
    write_file(dir_.path() + "/filler", std::string(4096, 'f'));
    return true;
}

void TableFolder::reset() const {
    write_file(table_, original_);
    std::filesystem::remove_all(state_journals());
}

JournalLeft TableFolder::journal_left() const {
    std::vector<std::string> journals = {beside_journal()};
    std::error_code ignored;
    if (std::filesystem::is_directory(state_journals(), ignored))
        for (const auto& entry : std::filesystem::directory_iterator(state_journals(), ignored))
            journals.push_back(entry.path().string());
    const std::string table_now = read_file(table_);
    JournalLeft left = JournalLeft::none;
    for (const std::string& path : journals) {
        if (!std::filesystem::exists(path, ignored)) continue;
        EnemyJournalHeader header;
        size_t data_at = 0;
        if (!enemy_journal_decode(read_file(path), &header, &data_at)) {
            // Provisional: a whole journal found later in the list overrides it.
            left = JournalLeft::torn;
            continue;
        }
        // Finished by its mark, or by the table already holding what the save wrote.
        const bool written =
            table_now.size() >= static_cast<size_t>(ENEMY_FILE_BYTES) &&
            enemy_crc32(reinterpret_cast<const uint8_t*>(table_now.data()), ENEMY_FILE_BYTES) == header.new_table_crc;
        return header.finished() || written ? JournalLeft::finished : JournalLeft::to_undo;
    }
    return left;
}

bool TableFolder::no_journal() const {
    // A state folder where no journal folder was ever made counts as empty.
    std::error_code ignored;
    if (std::filesystem::exists(beside_journal(), ignored)) return false;
    return !std::filesystem::exists(state_journals(), ignored) || std::filesystem::is_empty(state_journals(), ignored);
}
