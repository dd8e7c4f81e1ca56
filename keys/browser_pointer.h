// The page's pointer (Pointer Events of the screen's canvas: a mouse, a finger, a pen) and its
// wheel, turned into the emulated PC's pointer reports, in the cell of the 80x25 frame under
// the pointer whatever the size the canvas is shown at:
//
//   mouse         a press of the primary button is a click; the wheel, in notches
//   finger, pen   a tap (up again within a few pixels of where it came down) is a click; a
//                 swipe moves the screen as a wheel would move the content: up is the wheel
//                 turned down (the next), left is the wheel with Shift turned down
//   wheel         deltaY down / up; deltaX, or Shift held, the wheel with Shift. A mouse's notch
//                 is one report; a trackpad's stream of small deltas adds up to one report a
//                 step, so that a flick does not race through the monsters.
//
// Everything here is arithmetic on the events' numbers, so that the page only hands them on.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "pc/pointer.h"

// Where the frame is shown: the canvas's box in CSS pixels. The frame's 720x400 pixels fill the
// canvas, at whatever scale the page draws it (the device pixel ratio and the canvas's CSS size
// are both in this box: CSS pixels are what the pointer's coordinates count).
struct CanvasBox {
    double width_css = 720, height_css = 400;
};

// The cell of the frame at (x, y), CSS pixels from the canvas's top left corner; none outside it.
struct FrameCell {
    uint8_t column = 0, row = 0;
    bool operator==(const FrameCell&) const = default;
};
std::optional<FrameCell> frame_cell_at(double x_css, double y_css, const CanvasBox& box);

enum class BrowserPointerType : uint8_t { mouse, touch, pen };
enum class BrowserPointerPhase : uint8_t { down, move, up, cancel };

// A PointerEvent of the canvas, its place relative to the canvas's box.
struct BrowserPointerEvent {
    BrowserPointerPhase phase = BrowserPointerPhase::down;
    BrowserPointerType type = BrowserPointerType::mouse;
    int32_t pointer_id = 0;
    bool primary = true;  // PointerEvent.isPrimary: the first finger of a touch
    int button = 0;       // PointerEvent.button: 0 the primary (a finger, a pen's tip), -1 none
    double x_css = 0, y_css = 0;
    bool shift = false;
    CanvasBox box;
};

// DOM_DELTA_PIXEL, DOM_DELTA_LINE, DOM_DELTA_PAGE, as WheelEvent.deltaMode numbers them.
enum class WheelDeltaMode : uint8_t { pixel = 0, line = 1, page = 2 };

struct BrowserWheelEvent {
    double delta_x = 0, delta_y = 0;  // > 0: right, down
    WheelDeltaMode mode = WheelDeltaMode::pixel;
    bool shift = false;
    double time_ms = 0;  // Event.timeStamp
    double x_css = 0, y_css = 0;
    CanvasBox box;
};

// How far a finger or pen may move and still tap; each step of a swipe beyond it is one report.
inline constexpr double TAP_SLOP_CSS = 10;
inline constexpr double SWIPE_STEP_CSS = 40;
// A wheel event this large is a notch of a mouse's wheel, one report by itself; smaller ones
// (a trackpad's, a smooth wheel's) add up to one report a step. Line and page deltas (Firefox's
// wheel) count a report a line or a page. A pause this long starts the count again.
inline constexpr double WHEEL_NOTCH_PX = 50;
inline constexpr double WHEEL_STEP_PX = 100;
inline constexpr double WHEEL_PAUSE_MS = 300;

// One pointer's gesture and the wheel's count, from the events of one canvas in their order.
class BrowserPointerGestures {
public:
    // Appends the reports an event makes (none, or one; a fast swipe's move may make several).
    void pointer(const BrowserPointerEvent& event, std::deque<PcPointer>& reports);
    void wheel(const BrowserWheelEvent& event, std::deque<PcPointer>& reports);

private:
    void touch_move(const BrowserPointerEvent& event, std::deque<PcPointer>& reports);

    // The finger or pen that is down, while it may still tap or swipe.
    struct Touch {
        bool active = false;
        int32_t pointer_id = 0;
        FrameCell cell;                     // where it came down: a tap's and the swipe's reports' cell
        double down_x = 0, down_y = 0;      // where it came down
        double anchor_x = 0, anchor_y = 0;  // where the swipe's next step is counted from
        enum class Axis : uint8_t { none, vertical, horizontal } axis = Axis::none;
        bool shift = false;
    } touch_;

    // The wheel's delta not yet reported, on one axis in one direction.
    struct WheelCount {
        double amount = 0;     // signed, in the unit of `mode`
        bool shifted = false;  // deltaX, or Shift held
        WheelDeltaMode mode = WheelDeltaMode::pixel;
        double last_ms = 0;
    } wheel_;
};
