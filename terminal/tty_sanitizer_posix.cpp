#include "terminal/tty_sanitizer_posix.h"

#if defined(__linux__) && !defined(VESK_PORTABLE_ONLY) && !defined(VESK_STATIC)

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

using SetDeathCallback = void (*)(void (*)());

int register_with(dl_phdr_info* info, size_t, void* callback) {
    const char* name = info->dlpi_name;
    if (!name || !std::strstr(name, "san")) return 0;  // libasan, libubsan, ...
    void* library = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return 0;
    if (auto set = reinterpret_cast<SetDeathCallback>(dlsym(library, "__sanitizer_set_death_callback")))
        set(reinterpret_cast<void (*)()>(callback));
    dlclose(library);
    return 0;
}

}  // namespace

void tty_on_sanitizer_death(void (*callback)()) { dl_iterate_phdr(register_with, reinterpret_cast<void*>(callback)); }

#else

// Without dl_iterate_phdr (macOS), or linked statically (where dlopen has no place): the runtime
// that the name resolves to, which is the only one in clang's builds; null when no sanitizer
// is linked.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

void tty_on_sanitizer_death(void (*callback)()) {
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(callback);
}

#endif
