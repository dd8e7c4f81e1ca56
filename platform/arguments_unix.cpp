// The command line on POSIX systems and in the page: already UTF-8, taken as it is.
#include "platform/arguments.h"

Utf8Arguments::Utf8Arguments(int argc, char** argv) : texts_(argv, argv + argc) {
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}
