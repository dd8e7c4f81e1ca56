// The layer's open handles close through its system calls, the real ones or a test's
// stand-ins alike.
#include "data/enemy_file.h"

#include "platform/file_calls.h"

void EnemyFileHandle::reset(int handle) noexcept {
    if (handle_ >= 0) enemy_file_os().close(handle_);
    handle_ = handle;
}
