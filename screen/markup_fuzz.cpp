// Fuzz target for the markup printer: any bytes, printed from any cursor position into a page
// or the off-screen buffer, with and without colour codes. The sanitizers catch any read or
// write outside the text, the format buffer or the write target; the checks below catch a print
// that leaves the colour changed or the cursor beyond the screen's last row.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "screen/markup.h"
#include "screen/pages.h"
#include "screen/screen_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    TextScreen* s = screen_fuzz::fuzz_screen();
    // Four bytes set the scene: column, row, target and attribute; the rest is the text.
    screen_select_target(s, data[2] % 5, data[2] & 0x80);
    screen_goto(s, data[0], data[1]);
    screen_set_attr(s, data[3]);
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);

    // A print that starts on the screen ends at most one cell past its last, however it ran.
    const bool started_on_screen = s->cursor <= SCREEN_BYTES;
    markup_printf(s, "%s", text.c_str());
    if (s->attribute != data[3] || s->saved_attribute != 0) std::abort();
    if (started_on_screen && s->cursor > SCREEN_BYTES) std::abort();
    screen_print(s, text.c_str());
    if (s->attribute != data[3] || (started_on_screen && s->cursor > SCREEN_BYTES)) std::abort();
    if (markup_visible_length(text.c_str()) > text.size()) std::abort();
    return 0;
}
