#include "keys/browser_pointer.h"

#include <algorithm>
#include <cmath>

#include "pc/console.h"

namespace {

PcPointer report_at(PcPointerAction action, FrameCell cell, bool shift) {
    return {.action = action, .column = cell.column, .row = cell.row, .shift = shift};
}

// The wheel's report for a delta (or a finger's travel the other way round): > 0 is down.
PcPointerAction wheel_action(double delta) {
    return delta > 0 ? PcPointerAction::wheel_down : PcPointerAction::wheel_up;
}

}  // namespace

std::optional<FrameCell> frame_cell_at(double x_css, double y_css, const CanvasBox& box) {
    if (!(box.width_css > 0) || !(box.height_css > 0)) return std::nullopt;
    const double column = std::floor(x_css * FRAME_COLUMNS / box.width_css);
    const double row = std::floor(y_css * FRAME_ROWS / box.height_css);
    // (Written so that NaN, which compares false, is outside too.)
    if (!(column >= 0 && column < FRAME_COLUMNS && row >= 0 && row < FRAME_ROWS)) return std::nullopt;
    return FrameCell{static_cast<uint8_t>(column), static_cast<uint8_t>(row)};
}

void BrowserPointerGestures::pointer(const BrowserPointerEvent& event, std::deque<PcPointer>& reports) {
    const bool this_touch = touch_.active && event.pointer_id == touch_.pointer_id;
    switch (event.phase) {
    case BrowserPointerPhase::down: {
        // A second finger makes it a gesture of the browser's kind (a pinch): no tap, no swipe.
        if (!event.primary) {
            touch_.active = false;
            return;
        }
        if (event.button != 0) return;  // the right button's menu, the middle one: not ours
        const auto cell = frame_cell_at(event.x_css, event.y_css, event.box);
        if (!cell) return;
        if (event.type == BrowserPointerType::mouse) {
            reports.push_back(report_at(PcPointerAction::click, *cell, event.shift));
            return;
        }
        touch_ = Touch{.active = true,
                       .pointer_id = event.pointer_id,
                       .cell = *cell,
                       .down_x = event.x_css,
                       .down_y = event.y_css,
                       .anchor_x = event.x_css,
                       .anchor_y = event.y_css,
                       .shift = event.shift};
        return;
    }
    case BrowserPointerPhase::move:
        if (this_touch) touch_move(event, reports);
        return;
    case BrowserPointerPhase::up:
        if (!this_touch) return;
        touch_move(event, reports);
        if (touch_.axis == Touch::Axis::none)
            reports.push_back(report_at(PcPointerAction::click, touch_.cell, touch_.shift));
        touch_.active = false;
        return;
    case BrowserPointerPhase::cancel:
        if (this_touch) touch_.active = false;
        return;
    }
}

// Pre: the touch is active and the event is its pointer's. Once the pointer has gone further
// than a tap's slop, the swipe keeps the axis it went along most, and each step along it is a
// report, as the content would move under the finger.
void BrowserPointerGestures::touch_move(const BrowserPointerEvent& event, std::deque<PcPointer>& reports) {
    if (touch_.axis == Touch::Axis::none) {
        const double dx = event.x_css - touch_.down_x, dy = event.y_css - touch_.down_y;
        if (std::hypot(dx, dy) < TAP_SLOP_CSS) return;
        touch_.axis = std::fabs(dy) >= std::fabs(dx) ? Touch::Axis::vertical : Touch::Axis::horizontal;
    }
    const bool vertical = touch_.axis == Touch::Axis::vertical;
    double& anchor = vertical ? touch_.anchor_y : touch_.anchor_x;
    const double at = vertical ? event.y_css : event.x_css;
    const double travel = at - anchor;
    if (!std::isfinite(travel)) return;
    // A finger moving up moves the content up, as the wheel turned down does. A move of more
    // steps than the frame is tall (no finger's: a number from nowhere) makes no more reports.
    const double steps = std::floor(std::fabs(travel) / SWIPE_STEP_CSS);
    const int reported = static_cast<int>(std::min(steps, static_cast<double>(FRAME_ROWS)));
    for (int i = 0; i < reported; ++i) reports.push_back(report_at(wheel_action(-travel), touch_.cell, !vertical));
    anchor = steps > reported ? at : anchor + std::copysign(reported * SWIPE_STEP_CSS, travel);
}

void BrowserPointerGestures::wheel(const BrowserWheelEvent& event, std::deque<PcPointer>& reports) {
    const bool horizontal = std::fabs(event.delta_x) > std::fabs(event.delta_y);
    const double delta = horizontal ? event.delta_x : event.delta_y;
    if (!(delta != 0) || !std::isfinite(delta)) return;
    const auto cell = frame_cell_at(event.x_css, event.y_css, event.box);
    if (!cell) return;
    const bool shifted = horizontal || event.shift;
    // Another axis, unit or direction, or a pause, starts the count again.
    if (wheel_.shifted != shifted || wheel_.mode != event.mode || (wheel_.amount > 0) != (delta > 0) ||
        event.time_ms - wheel_.last_ms > WHEEL_PAUSE_MS || event.time_ms < wheel_.last_ms)
        wheel_ = WheelCount{.shifted = shifted, .mode = event.mode};
    wheel_.last_ms = event.time_ms;
    wheel_.amount += delta;
    const bool pixels = event.mode == WheelDeltaMode::pixel;
    const bool notch = pixels ? std::fabs(delta) >= WHEEL_NOTCH_PX : std::fabs(delta) >= 1;
    const bool step = std::fabs(wheel_.amount) >= (pixels ? WHEEL_STEP_PX : 1);
    if (!notch && !step) return;
    // One report an event at most: a notch is one however far the system scrolls a page for it.
    reports.push_back(report_at(wheel_action(delta), *cell, shifted));
    wheel_.amount = 0;
}
