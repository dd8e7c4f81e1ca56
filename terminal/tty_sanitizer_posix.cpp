#include "terminal/tty_sanitizer_posix.h"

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

void tty_on_sanitizer_death(void (*callback)()) {
    dl_iterate_phdr(register_with, reinterpret_cast<void*>(callback));
}
