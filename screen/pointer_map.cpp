// The pointer's maps installed as the PC mouse driver's handler, and the hit tests they share.
#include "screen/pointer_map.h"

#include <memory>
#include <string>
#include <utility>

#include "pc/us_keyboard.h"
#include "screen/markup.h"

PointerScope::PointerScope(PointerMap map) : previous_(std::make_shared<PcMouseHandler>()) {
    // The handler reaches the one it was installed over through the shared copy, which is
    // filled in once the driver has given it back.
    *previous_ = pc_mouse_set_handler([map = std::move(map), previous = previous_](const PcPointer& report) {
        const std::optional<PointerKeys> keys = map(report);
        if (!keys) {
            if (*previous) (*previous)(report);
            return;
        }
        for (const KeyCode key : *keys)
            if (!pc_kbd_store(keystroke_of_keycode(key))) return;  // the buffer is full
    });
}

PointerScope::~PointerScope() { pc_mouse_set_handler(*previous_); }

bool pointer_clicks(const PcPointer& report, int column, int row, int width) {
    const int cell_column = report.column + 1, cell_row = report.row + 1;
    return report.action == PcPointerAction::click && cell_row == row && cell_column >= column &&
           cell_column < column + width;
}

std::optional<KeyCode> pointer_item_key(const PcPointer& report, const char* markup, int column, int row,
                                        std::span<const PointerItem> items) {
    const std::string shown = markup_visible_text(markup);
    for (const PointerItem& item : items) {
        const size_t at = shown.find(item.shown);
        if (at == std::string::npos) continue;
        if (pointer_clicks(report, column + static_cast<int>(at), row, static_cast<int>(item.shown.size())))
            return item.key;
    }
    return std::nullopt;
}

PointerMap pointer_any_click(KeyCode key) {
    return [key](const PcPointer& report) -> std::optional<PointerKeys> {
        if (report.action != PcPointerAction::click) return PointerKeys{};
        return PointerKeys{key};
    };
}
