// Temporary folders for tests: a fresh directory under the system's temporary directory,
// removed with everything in it, and a scope that works inside one. Header-only and free of
// any test framework, so tests, fuzz targets and harnesses of every folder can share it.
//
// The convention: a directory is named "vesk-<what>-XXXXXX" after what uses it, it is created
// when the test starts and removed (whatever the test left in it, even files and folders
// without permissions) when it ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

class TempDir {
public:
    // Creates "vesk-<what>-XXXXXX" in `base` (the system's temporary directory unless told)
    // with permissions 0700; throws std::runtime_error when it cannot be made.
    explicit TempDir(std::string_view what = "test",
                     const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / ("vesk-" + std::string(what) + "-XXXXXX")).string();
        if (!make_unique_directory(pattern)) throw std::runtime_error("mkdtemp " + pattern + " failed");
        path_ = std::move(pattern);
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken the owner's permissions from what it made; they are given back
        // so that everything can be removed.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        for (auto it = std::filesystem::recursive_directory_iterator(
                 path_, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_symlink(ignored)) continue;
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // `name` inside the directory.
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return std::filesystem::path(path_) / name;
    }

private:
    // Replaces the pattern's trailing XXXXXX and creates the directory, as mkdtemp does.
    static bool make_unique_directory(std::string& pattern) {
#ifdef _WIN32
        // Windows has no mkdtemp: random names until one is new (create_directory fails on an
        // existing one, so no other run's directory is taken).
        static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            for (size_t i = pattern.size() - 6; i < pattern.size(); ++i)
                pattern[i] = LETTERS[random() % (sizeof LETTERS - 1)];
            std::error_code error;
            if (std::filesystem::create_directory(pattern, error)) return true;
            if (error) return false;
        }
        return false;
#else
        return mkdtemp(pattern.data()) != nullptr;
#endif
    }

    std::string path_;
};

// Makes `dir` the working directory for the scope's life and goes back to the one before.
class InDirectory {
public:
    explicit InDirectory(const std::filesystem::path& dir) : back_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(back_, ignored);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    std::filesystem::path back_;
};
