/*
 * Fills the argument list from the wide command line, converted to UTF-8, or from argv as given
 * when splitting fails.
 */
#include <windows.h>

#include <shellapi.h>

#include "platform/arguments.h"
#include "platform/windows_text.h"

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) texts_.push_back(platform_utf8(wide[i]));
        LocalFree(wide);
    } else {
        texts_.assign(argv, argv + argc);
    }
    // Pointers are taken only once texts_ is complete, since its growth could move the strings and
    // leave them dangling.
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}
