// The mouse on the terminal's window, moved and clicked through XTEST as a person's mouse is.
#include <cstdlib>

#include "tests/e2e/real_terminal.h"
#include "tests/e2e/real_terminal_detail.h"

using namespace real_terminal_detail;

std::optional<CellPixel> RealTerminal::cell_pixel(int row, int column) const {
    const std::optional<WindowCells> size = cells();
    const CommandResult info = run_command({"xwininfo", "-id", window_}, env_, TOOL_TIMEOUT_MS);
    const int width = xwininfo_field(info.out, "Width"), height = xwininfo_field(info.out, "Height");
    if (!size || size->pixel_width <= 0 || size->pixel_height <= 0 || width <= 0 || height <= 0) return std::nullopt;
    // As in the window's pictures: the text area in the middle, inside the terminal's border.
    const int cell_w = size->pixel_width / size->columns, cell_h = size->pixel_height / size->rows;
    return CellPixel{(width - size->columns * cell_w) / 2 + column * cell_w + cell_w / 2,
                     (height - size->rows * cell_h) / 2 + row * cell_h + cell_h / 2};
}

bool RealTerminal::click(int row, int column, int button, const std::vector<std::string>& held, std::string* error) {
    const std::optional<CellPixel> at = cell_pixel(row, column);
    if (!at) {
        if (error) *error = "cannot tell where the cell lies in the window";
        return false;
    }
    // One xdotool run, through XTEST, whose events the server takes in order: the keys held
    // down, the pointer moved into the cell, the button pressed and released, the keys let go.
    // (Not --sync: it waits for a motion forever when the pointer is already in the cell.)
    std::vector<std::string> argv = {"xdotool"};
    for (const std::string& key : held) argv.insert(argv.end(), {"keydown", key});
    argv.insert(argv.end(), {"mousemove", "--window", window_, std::to_string(at->x), std::to_string(at->y), "click",
                             std::to_string(button)});
    for (const std::string& key : held) argv.insert(argv.end(), {"keyup", key});
    const CommandResult r = run_command(argv, env_, TOOL_TIMEOUT_MS);
    if (r.finished && r.status == 0) return true;
    if (error) *error = "xdotool click failed: " + r.err;
    return false;
}
