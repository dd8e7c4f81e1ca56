#include "terminal/terminal_type.h"

// A Windows console is named by no TERM (which is mostly unset there): whether it can show the
// screen is found out when it is taken over, by turning on its virtual terminal processing.
const char* terminal_type_refusal(const char*) { return nullptr; }
