// The system calls of vesk-table's file access, one implementation per system
// (table_file_system_posix.cpp, table_file_system_windows.cpp): descriptors opened without
// blocking (a FIFO never hangs the tool), reads and writes at an offset, the sync, which file a
// descriptor or a name is, and the terminating signals held back while a table is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Which file, and how big.
struct TableFileIdentity {
    uint64_t device = 0, inode = 0;  // the volume's serial number and the file index on Windows
    uint64_t size = 0;
    bool regular = false;
    bool same_file(const TableFileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

// The UTF-8 `path` opened to read, or to read and write; -1 with errno set.
int table_open(const std::string& path, bool for_writing);
// 0, or -1 with errno set.
int table_close(int fd);

// False, with errno set, when the system does not say.
bool table_identify(int fd, TableFileIdentity* identity);
bool table_identify_path(const std::string& path, TableFileIdentity* identity);

// One read or write of up to `size` bytes at `offset`: the count, 0 at the end of the file,
// or -1 with errno set (EINTR: try again).
long long table_read_at(int fd, void* data, size_t size, uint64_t offset);
long long table_write_at(int fd, const void* data, size_t size, uint64_t offset);
// The file's data to the disk. 0, or -1 with errno set.
int table_sync(int fd);

// Holds back, for its life, the signals that end a program from the keyboard or a session, so
// that a write once begun runs to its end or to its put-back (on Windows: Ctrl-C is ignored
// meanwhile).
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
