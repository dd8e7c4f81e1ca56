// Output files on POSIX systems and in the web page's memory file system: written to a new
// file beside the output, synced, then renamed over it (output_file.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/file_calls.h"
#include "platform/output_file.h"

namespace {

int failure() { return errno != 0 ? errno : EIO; }

int write_all(int fd, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        errno = 0;
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return failure();  // a write that takes nothing would never end
        done += static_cast<size_t>(n);
    }
    return 0;
}

int close_checked(int fd) { return close(fd) != 0 && errno != EINTR ? failure() : 0; }

// Into what is no file: a pipe waits for its reader, as the shell's `>` does.
int write_directly(const std::string& path, std::string_view bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure();
    const int error = write_all(fd, bytes);
    const int closed = close_checked(fd);
    return error != 0 ? error : closed;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new, empty file in `folder` under a name of its own; -1 after an error.
int create_beside(const std::string& folder, std::string* name, int* error) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = folder + "/.vesk-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".tmp";
        const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    *error = failure();
    return -1;
}

// The old file's group and permission bits (and, for root, its owner) on the new one, where
// they differ (a file system without owners, such as FAT, gives every file the same). A group
// the user is no member of cannot be given, and the file then has the user's.
int keep_ownership(int fd, const struct stat& old) {
    struct stat made {};
    if (fstat(fd, &made) != 0) return failure();
    const bool root = geteuid() == 0;
    if ((made.st_gid != old.st_gid || (root && made.st_uid != old.st_uid)) &&
        fchown(fd, root ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0 && root)
        return failure();
    if ((made.st_mode & 0777) == (old.st_mode & 0777)) return 0;
    return fchmod(fd, old.st_mode & 0777) == 0 ? 0 : failure();
}

// Gives the whole new file the name: over the old one with `replace`, else only where nothing
// has the name (a hard link fails then; systems without hard links check the name first).
int give_name(const std::string& temporary, const std::string& path, bool replace) {
    if (replace) return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : failure();
    if (link(temporary.c_str(), path.c_str()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    struct stat there {};
    if (lstat(path.c_str(), &there) == 0) return EEXIST;
    return rename(temporary.c_str(), path.c_str()) == 0 ? 0 : failure();
}

// Pre: `result` says what has the name now. Sets its error, and whether the new file could
// not even be made.
void write_beside(const std::string& path, std::string_view bytes, const struct stat* old, bool replace,
                  OutputWrite* result) {
    const std::string folder = folder_of(path);
    std::string temporary;
    int error = 0;
    // A signal that would end the program waits until the new file is named or gone.
    enemy_file_hold_signals();
    const int fd = create_beside(folder, &temporary, &error);
    result->no_new_file = fd < 0;
    if (fd >= 0) {
        if (old != nullptr) error = keep_ownership(fd, *old);
        if (error == 0) error = write_all(fd, bytes);
        if (error == 0 && fsync(fd) != 0) error = failure();
        const int closed = close_checked(fd);
        if (error == 0) error = closed;
        if (error == 0) error = give_name(temporary, path, replace);
        if (error != 0 || !replace) unlink(temporary.c_str());
        if (error == 0) ENEMY_FILE_SYSTEM_CALLS.sync_folder(folder.c_str());  // the new name made durable
    }
    enemy_file_release_signals();
    result->error = error;
}

// What a symbolic link leads to, for the write: a folder (refused, as a folder named itself
// is), something written directly (no file, or the file standard output or standard error
// is: only through links of the user's or of the system's), or anything else (the link is
// replaced).
enum class LinkLeads : uint8_t { folder, stream, elsewhere };

LinkLeads link_leads(const struct stat& link, const std::string& path) {
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) return LinkLeads::elsewhere;
    if (S_ISDIR(target.st_mode)) return LinkLeads::folder;
    if (link.st_uid != geteuid() && link.st_uid != 0) return LinkLeads::elsewhere;
    if (!S_ISREG(target.st_mode)) return LinkLeads::stream;
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        if (fstat(fd, &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino)
            return LinkLeads::stream;
    }
    return LinkLeads::elsewhere;
}

// The facts of the regular file at `path`, once it is known that the user may write it (as
// an open over it would need) and that no symbolic link has taken its place.
int writable_file(const std::string& path, struct stat* old) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure();
    const int error = fstat(fd, old) == 0 ? 0 : failure();
    close(fd);
    return error;
}

OutputWrite replace_file(const std::string& path, std::string_view bytes, OutputWrite result) {
    struct stat old {};
    if ((result.error = writable_file(path, &old)) != 0) return result;
    if (old.st_nlink > 1) {
        result.refusal = OutputRefusal::hard_links;
        result.links = old.st_nlink;
    } else if (old.st_uid != geteuid() && geteuid() != 0) {
        result.refusal = OutputRefusal::other_owner;
    } else {
        write_beside(path, bytes, &old, true, &result);
    }
    return result;
}

}  // namespace

OutputWrite platform_write_output(const std::string& path, std::string_view bytes, bool replace) {
    OutputWrite result;
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0) {
        if (errno != ENOENT) {
            result.error = failure();
            return result;
        }
        write_beside(path, bytes, nullptr, false, &result);
        if (result.error == EEXIST && !result.no_new_file) {  // it came meanwhile
            result.error = 0;
            result.refusal = OutputRefusal::exists;
        }
        return result;
    }
    result.existed = true;
    const bool is_link = S_ISLNK(named.st_mode);
    const LinkLeads leads = is_link ? link_leads(named, path) : LinkLeads::elsewhere;
    if (leads == LinkLeads::stream || (!is_link && !S_ISREG(named.st_mode) && !S_ISDIR(named.st_mode))) {
        result.streamed = true;
        result.error = write_directly(path, bytes);
    } else if (S_ISDIR(named.st_mode) || leads == LinkLeads::folder) {
        result.refusal = OutputRefusal::folder;
    } else if (!replace) {
        result.refusal = OutputRefusal::exists;
    } else if (is_link) {
        result.replaced_link = true;
        write_beside(path, bytes, nullptr, true, &result);
    } else {
        return replace_file(path, bytes, result);
    }
    return result;
}
