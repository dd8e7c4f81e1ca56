#include "keys/browser_pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "pc/console.h"

namespace {

using Phase = BrowserPointerPhase;
using Type = BrowserPointerType;
constexpr auto CLICK = PcPointerAction::click, DOWN = PcPointerAction::wheel_down, UP = PcPointerAction::wheel_up;

PcPointer report(PcPointerAction action, int column, int row, bool shift = false) {
    return {.action = action, .column = static_cast<uint8_t>(column), .row = static_cast<uint8_t>(row), .shift = shift};
}

BrowserPointerEvent event(Phase phase, Type type, double x, double y, int button = 0) {
    return {.phase = phase, .type = type, .pointer_id = 7, .button = button, .x_css = x, .y_css = y, .box = {}};
}

// The reports of a gesture's events, in order.
std::deque<PcPointer> gesture(const std::vector<BrowserPointerEvent>& events) {
    BrowserPointerGestures gestures;
    std::deque<PcPointer> reports;
    for (const BrowserPointerEvent& each : events) gestures.pointer(each, reports);
    return reports;
}

// A finger (or pen) down at (x, y), moved through `path` and up at the last point.
std::deque<PcPointer> stroke(Type type, double x, double y, const std::vector<std::pair<double, double>>& path) {
    std::vector<BrowserPointerEvent> events{event(Phase::down, type, x, y)};
    for (const auto& [px, py] : path) events.push_back(event(Phase::move, type, px, py));
    const auto [ux, uy] = path.empty() ? std::pair{x, y} : path.back();
    events.push_back(event(Phase::up, type, ux, uy));
    return gesture(events);
}

struct CellCase {
    double x, y;
    CanvasBox box;
    std::optional<FrameCell> cell;
};

TEST(BrowserPointer, TheCellUnderThePointerAtEveryScale) {
    const std::optional<FrameCell> outside;
    const CanvasBox one{720, 400}, two{1440, 800}, half{360, 200}, phone{390, 390.0 * 400 / 720};
    const CellCase cases[] = {
        {0, 0, one, FrameCell{0, 0}},
        {8.99, 15.99, one, FrameCell{0, 0}},
        {9, 16, one, FrameCell{1, 1}},
        {719.99, 399.99, one, FrameCell{79, 24}},
        {720, 10, one, outside},
        {10, 400, one, outside},
        {-0.01, 10, one, outside},
        {10, -0.5, one, outside},
        // Twice as large (a whole multiple, or CSS pixels over a device pixel ratio of 0.5).
        {18, 32, two, FrameCell{1, 1}},
        {17.9, 31.9, two, FrameCell{0, 0}},
        {1439, 799, two, FrameCell{79, 24}},
        // Scaled down, to half and to a phone's width (not a whole number of pixels a cell).
        {4.5, 8, half, FrameCell{1, 1}},
        {4.49, 7.99, half, FrameCell{0, 0}},
        {195, 108.4, phone, FrameCell{40, 12}},
        {389.9, 216.6, phone, FrameCell{79, 24}},
        // No box yet, or coordinates that are no numbers.
        {1, 1, CanvasBox{0, 0}, outside},
        {std::numeric_limits<double>::quiet_NaN(), 1, one, outside},
        {1, std::numeric_limits<double>::infinity(), one, outside},
    };
    for (const CellCase& c : cases)
        EXPECT_EQ(frame_cell_at(c.x, c.y, c.box), c.cell) << c.x << "," << c.y << " in " << c.box.width_css;
}

TEST(BrowserPointer, AMousePressOfThePrimaryButtonClicksAtOnce) {
    auto press = event(Phase::down, Type::mouse, 9 * 5 + 1, 16 * 3 + 1);
    EXPECT_EQ(gesture({press}), (std::deque{report(CLICK, 5, 3)}));
    press.shift = true;
    EXPECT_EQ(gesture({press}), (std::deque{report(CLICK, 5, 3, true)}));
    // Moving, releasing, a drag: nothing more.
    EXPECT_EQ(gesture({event(Phase::down, Type::mouse, 1, 1), event(Phase::move, Type::mouse, 300, 300),
                       event(Phase::up, Type::mouse, 300, 300)}),
              (std::deque{report(CLICK, 0, 0)}));
    // The right button (the page's paste menu) and the middle one are not clicks.
    EXPECT_TRUE(gesture({event(Phase::down, Type::mouse, 1, 1, 2)}).empty());
    EXPECT_TRUE(gesture({event(Phase::down, Type::mouse, 1, 1, 1)}).empty());
    // Outside the frame: nothing.
    EXPECT_TRUE(gesture({event(Phase::down, Type::mouse, 721, 1)}).empty());
}

TEST(BrowserPointer, ATapIsAClickWhereTheFingerCameDown) {
    for (const Type type : {Type::touch, Type::pen}) {
        EXPECT_EQ(stroke(type, 100, 50, {}), (std::deque{report(CLICK, 11, 3)}));
        // It may move a few pixels, even out of the cell.
        EXPECT_EQ(stroke(type, 100, 50, {{104, 53}, {106, 57}}), (std::deque{report(CLICK, 11, 3)}));
        // Nothing comes before the finger is lifted.
        EXPECT_TRUE(gesture({event(Phase::down, type, 100, 50)}).empty());
    }
    // Lifted off the frame within the slop: still the tap, at the cell it began in.
    EXPECT_EQ(stroke(Type::touch, 715, 395, {{722, 401}}), (std::deque{report(CLICK, 79, 24)}));
    // Cancelled (the browser took the gesture over), or a second finger came: no tap.
    EXPECT_TRUE(gesture({event(Phase::down, Type::touch, 100, 50), event(Phase::cancel, Type::touch, 100, 50),
                         event(Phase::up, Type::touch, 100, 50)})
                    .empty());
    auto second = event(Phase::down, Type::touch, 300, 50);
    second.primary = false;
    second.pointer_id = 8;
    EXPECT_TRUE(
        gesture({event(Phase::down, Type::touch, 100, 50), second, event(Phase::up, Type::touch, 100, 50)}).empty());
    // Another pointer's release is not this one's.
    auto other_up = event(Phase::up, Type::touch, 100, 50);
    other_up.pointer_id = 9;
    EXPECT_TRUE(gesture({event(Phase::down, Type::touch, 100, 50), other_up}).empty());
}

struct SwipeCase {
    const char* what;
    std::vector<std::pair<double, double>> path;  // from (360, 200)
    std::deque<PcPointer> reports;
};

TEST(BrowserPointer, ASwipeMovesAsTheContentWouldMoveUnderTheFinger) {
    // The cell is where the finger came down: (360, 200) is column 40, row 12.
    const SwipeCase cases[] = {
        {"up a step: the wheel down (the next)", {{360, 170}, {361, 160}}, {report(DOWN, 40, 12)}},
        {"down two steps: the wheel up twice",
         {{360, 230}, {362, 280}, {362, 285}},
         {report(UP, 40, 12), report(UP, 40, 12)}},
        {"left: the wheel down with Shift", {{330, 201}, {318, 203}}, {report(DOWN, 40, 12, true)}},
        {"right three steps at once",
         {{481, 205}},
         {report(UP, 40, 12, true), report(UP, 40, 12, true), report(UP, 40, 12, true)}},
        {"up a step and back: one each way", {{360, 150}, {360, 200}}, {report(DOWN, 40, 12), report(UP, 40, 12)}},
        {"beyond the slop but short of a step: nothing, and no tap", {{360, 185}}, {}},
        {"the axis it took first stays", {{360, 185}, {300, 185}}, {}},
    };
    for (const SwipeCase& c : cases) {
        EXPECT_EQ(stroke(Type::touch, 360, 200, c.path), c.reports) << c.what;
        EXPECT_EQ(stroke(Type::pen, 360, 200, c.path), c.reports) << c.what << " (a pen)";
    }
    // A move from nowhere (further than any screen, or to no number) makes a bounded number of
    // reports, or none.
    EXPECT_EQ(stroke(Type::touch, 360, 200, {{360, 200 + 1e12}}).size(), static_cast<size_t>(FRAME_ROWS));
    EXPECT_TRUE(stroke(Type::touch, 360, 200, {{360, std::numeric_limits<double>::infinity()}}).empty());
    EXPECT_TRUE(stroke(Type::touch, 360, 200, {{std::nan(""), std::nan("")}}).empty());
    // A mouse's drag is no swipe.
    EXPECT_EQ(stroke(Type::mouse, 360, 200, {{360, 100}}), (std::deque{report(CLICK, 40, 12)}));
}

BrowserWheelEvent wheel(double dy, double dx = 0, WheelDeltaMode mode = WheelDeltaMode::pixel, bool shift = false) {
    return {.delta_x = dx, .delta_y = dy, .mode = mode, .shift = shift, .x_css = 20, .y_css = 40, .box = {}};
}

struct WheelCase {
    const char* what;
    std::vector<BrowserWheelEvent> events;  // 16 ms apart unless they say otherwise
    std::deque<PcPointer> reports;
};

TEST(BrowserPointer, AWheelsNotchIsOneReportAndATrackpadsDeltasAddUp) {
    const WheelDeltaMode LINE = WheelDeltaMode::line, PAGE = WheelDeltaMode::page;
    // The pointer is at (20, 40): column 2, row 2.
    const PcPointer down = report(DOWN, 2, 2), up = report(UP, 2, 2), shift_down = report(DOWN, 2, 2, true),
                    shift_up = report(UP, 2, 2, true);
    std::vector<BrowserWheelEvent> trackpad(25, wheel(4));
    std::vector<BrowserWheelEvent> flick(12, wheel(30));
    const WheelCase cases[] = {
        {"a notch of 100 pixels (Chromium on Windows)", {wheel(100)}, {down}},
        {"a notch of 53 or 120 (Chromium on Linux), up", {wheel(-53), wheel(-120)}, {up, up}},
        {"three lines (Firefox)", {wheel(3, 0, LINE)}, {down}},
        {"a page", {wheel(-1, 0, PAGE)}, {up}},
        {"a trackpad's 4 pixels 25 times: one report", trackpad, {down}},
        {"a flick of 12 times 30 pixels: three", flick, {down, down, down}},
        {"a quarter of a line four times (a trackpad in Firefox)",
         {wheel(0.25, 0, LINE), wheel(0.25, 0, LINE), wheel(0.25, 0, LINE), wheel(0.25, 0, LINE)},
         {down}},
        {"the other way starts the count again", {wheel(45), wheel(45), wheel(-20), wheel(-30), wheel(20)}, {}},
        {"deltaX: the wheel with Shift, right as down", {wheel(0, 100), wheel(5, -100)}, {shift_down, shift_up}},
        {"Shift held with deltaY", {wheel(100, 0, WheelDeltaMode::pixel, true)}, {shift_down}},
        {"no delta, or no number", {wheel(0), wheel(std::nan("")), wheel(std::numeric_limits<double>::infinity())}, {}},
    };
    for (const WheelCase& c : cases) {
        BrowserPointerGestures gestures;
        std::deque<PcPointer> reports;
        double at_ms = 1000;
        for (BrowserWheelEvent each : c.events) {
            each.time_ms = at_ms += 16;
            gestures.wheel(each, reports);
        }
        EXPECT_EQ(reports, c.reports) << c.what;
    }
}

TEST(BrowserPointer, APauseOrAnotherAxisStartsTheWheelsCountAgain) {
    BrowserPointerGestures gestures;
    std::deque<PcPointer> reports;
    const auto at = [](BrowserWheelEvent e, double ms) {
        e.time_ms = ms;
        return e;
    };
    for (const BrowserWheelEvent& each :
         {at(wheel(45), 0), at(wheel(45), 10 + WHEEL_PAUSE_MS), at(wheel(0, 45), 20 + WHEEL_PAUSE_MS),
          at(wheel(45), 30 + WHEEL_PAUSE_MS), at(wheel(45, 0, WheelDeltaMode::line), 40 + WHEEL_PAUSE_MS)})
        gestures.wheel(each, reports);
    EXPECT_EQ(reports, (std::deque{report(DOWN, 2, 2)}));  // only the line: 45 lines is a notch
    // Off the frame: nothing, and no count.
    auto off = wheel(100);
    off.x_css = -1;
    gestures.wheel(off, reports);
    EXPECT_EQ(reports.size(), 1U);
}

}  // namespace
