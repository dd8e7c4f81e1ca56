// Preloaded into a program (LD_PRELOAD), makes every byte-range lock call fail with ENOLCK, as
// on a file system that has no locks (NFS without its lock service, some FUSE file systems).
// Every other fcntl goes through to the C library's.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

bool is_lock_call(int command) {
    switch (command) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK: return true;
    default: return false;
    }
}

using Fcntl = int (*)(int, int, ...);

// The argument, when there is one, is an int or a pointer: passed on as the widest of them.
int forward(const char* name, int fd, int command, va_list arguments) {
    static Fcntl real_fcntl = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
    static Fcntl real_fcntl64 = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl64"));
    const Fcntl real = name[5] == '6' && real_fcntl64 != nullptr ? real_fcntl64 : real_fcntl;
    void* argument = va_arg(arguments, void*);
    return real(fd, command, argument);
}

int locks_refused(const char* name, int fd, int command, va_list arguments) {
    if (is_lock_call(command)) {
        errno = ENOLCK;
        return -1;
    }
    return forward(name, fd, command, arguments);
}

}  // namespace

extern "C" int fcntl(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    const int result = locks_refused("fcntl", fd, command, arguments);
    va_end(arguments);
    return result;
}

extern "C" int fcntl64(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    const int result = locks_refused("fcntl64", fd, command, arguments);
    va_end(arguments);
    return result;
}
