// Output files in the page's memory file system.
#include "platform/output_file.h"

FILE* open_output_file(const char* path, bool replace) { return std::fopen(path, replace ? "wb" : "wbx"); }
