// The programs' output files (vesk-table export -o, vesk-make-sample), per system
// (output_file_unix.cpp for POSIX and the page, output_file_windows.cpp): UTF-8 names, binary
// bytes, and a file that is whole or not there at all.
//
// The bytes go to a new file beside the output, which is synced and then renamed over the
// output's name, so that an old file stays whole until the new one is whole: a full disk, a
// file-size limit or a kill part way leave it as it was. The rename replaces the name, never
// what a symbolic link there points to. An old file's permission bits are kept (and its owner
// and group where the program may give them); one that the rename would part from its other
// names (hard links) or take from another user is refused instead.
//
// What is neither a file nor a folder (a pipe, a terminal, /dev/null) holds nothing to keep,
// and is written directly; so is what a symbolic link of the user's or of the system's points
// to when that is no file, or is the file standard output or standard error already writes
// (`-o /dev/stdout`).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Why nothing was written, before anything was.
enum class OutputRefusal : uint8_t {
    none,
    exists,       // something has the name and `replace` was not given
    folder,       // a folder has the name
    hard_links,   // the file has other names, which would keep the old bytes
    other_owner,  // the file is another user's, and a replacement would be the program user's
};

struct OutputWrite {
    int error = 0;  // the system's reason when a call failed (EFBIG, ENOSPC, EACCES...)
    OutputRefusal refusal = OutputRefusal::none;
    uint64_t links = 0;          // the names of a file refused for its hard links
    bool existed = false;        // something had the name: as it was unless the write succeeded
    bool replaced_link = false;  // the name was a symbolic link, which the file took the place of
    bool streamed = false;       // written directly into a pipe or device: no old file to keep
    bool no_new_file = false;    // the new file beside the output could not be made (`error` why)

    bool ok() const { return error == 0 && refusal == OutputRefusal::none; }
};

// Makes `bytes` the whole of the file at `path`; an existing one only with `replace`.
OutputWrite platform_write_output(const std::string& path, std::string_view bytes, bool replace);
