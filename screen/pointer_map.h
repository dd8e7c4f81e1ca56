// Pointing at the screen: while a screen waits for a key, a map of it turns each pointer report
// into the keys that do the same there (a click on a field's line gives its number key, a click
// on a help line's item its key). A screen installs its map for as long as it waits
// (PointerScope); a map answers the reports it knows and leaves the others to the one it was
// installed over, so a field in a box needs to know nothing of the box.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "pc/pointer.h"
#include "screen/keyboard.h"

// The keys a report stands for, in order; none when nothing is there.
using PointerKeys = std::vector<KeyCode>;
// Nothing (std::nullopt) when the report is not this map's to answer: the map it was installed
// over answers it then. An empty list answers it with no key at all.
using PointerMap = std::function<std::optional<PointerKeys>(const PcPointer&)>;

// Installs `map` as the handler of the PC's pointer from construction to destruction, then puts
// back the handler it found. Scopes nest as the screens that install them do.
class PointerScope {
public:
    explicit PointerScope(PointerMap map);
    ~PointerScope();
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    std::shared_ptr<PcMouseHandler> previous_;
};

// Whether the report is a click on one of the `width` cells from the 1-based `column` on the
// 1-based `row`, as the drawing code places text.
bool pointer_clicks(const PcPointer& report, int column, int row, int width = 1);

// One item of a help line: the text it shows (as it shows, without its colour codes) and the key
// it names.
struct PointerItem {
    std::string_view shown;
    KeyCode key;
};

// The key of the item clicked on a help line printed from `markup` at 1-based `column` and
// `row`, each item found where it first shows in the line; nothing for a report elsewhere.
std::optional<KeyCode> pointer_item_key(const PcPointer& report, const char* markup, int column, int row,
                                        std::span<const PointerItem> items);

// A map that answers every click with `key` and nothing else: for a screen that waits for any
// key.
PointerMap pointer_any_click(KeyCode key);
