#include "tools/sample_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console_text.h"
#include "platform/output_file.h"
#include "data/printable.h"

namespace {

void report(const char* what, const char* path, int error) {
    platform_write_text(stderr, std::string("vesk-make-sample: ") + what + " " + printable_text(path) + ": " +
                                    std::strerror(error) + "\n");
}

// The reason of the call that just failed; EIO when it left none.
int failure_reason() { return errno != 0 ? errno : EIO; }

// The error of the first of the write, the flush and the close that failed, or 0. The file is
// closed in every case.
int write_and_close(const EnemyTable& table, FILE* file) {
    int error = 0;
    errno = 0;
    if (std::fwrite(table.data(), ENEMY_RECORD_SIZE, ENEMY_RECORD_COUNT, file) !=
        static_cast<size_t>(ENEMY_RECORD_COUNT))
        error = failure_reason();
    errno = 0;
    if (std::fflush(file) != 0 && error == 0) error = failure_reason();
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) error = failure_reason();
    return error;
}

}  // namespace

bool sample_write_file(const EnemyTable& table, const char* path, bool replace) {
    FILE* file = open_output_file(path, replace);
    if (file == nullptr) {
        const int error = errno;
        report(error == EEXIST ? "will not replace (use --force)" : "cannot create", path, error);
        return false;
    }
    const int error = write_and_close(table, file);
    if (error == 0) return true;
    report("cannot write", path, error);
    if (!replace) std::remove(path);
    return false;
}
