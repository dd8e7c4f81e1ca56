// What a path names, through symbolic links, for the programs' own questions before they open
// anything: is it a folder to look in, is it the very file a table was read from. Names are
// UTF-8 on every system (UTF-16 on Windows underneath).
#pragma once

#include <cstdint>
#include <string>

enum class PathKind : uint8_t { missing, regular, folder, other };

struct PathFacts {
    PathKind kind = PathKind::missing;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int error = 0;  // why it could not be looked at (ENOENT for missing)
};

PathFacts platform_path_facts(const std::string& path);
