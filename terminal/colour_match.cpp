/*
 * Picks a colour mode from two environment strings, then turns RGB colours into the value that
 * mode sends. terminal_colour() is the way in for a colour: it packs the RGB value or hands over
 * to one of the two nearest-colour searches. Both compare squared RGB distances and keep the
 * earlier candidate on a tie. Nothing is stored between calls.
 */
#include "terminal/colour_match.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace {

// The PC's 16 text colours in ANSI order: black, red, green, yellow (the PC's brown), blue,
// magenta, cyan, white, then the bright ones.
// clang-format off
constexpr std::array<Rgb, 16> ANSI16 = {{
    {0x00, 0x00, 0x00}, {0xAA, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x55, 0x00},
    {0x00, 0x00, 0xAA}, {0xAA, 0x00, 0xAA}, {0x00, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0xFF, 0x55, 0x55}, {0x55, 0xFF, 0x55}, {0xFF, 0xFF, 0x55},
    {0x55, 0x55, 0xFF}, {0xFF, 0x55, 0xFF}, {0x55, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

constexpr std::array<uint8_t, 6> CUBE_LEVELS = {0, 95, 135, 175, 215, 255};

// The components widen to int, so differences may be negative. The largest result is 3 * 255 * 255
// = 195075, and leaving out the square root doesn't change which colour is nearest.
int distance2(Rgb a, Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The cube level nearest to an 8-bit component.
int nearest_cube_level(uint8_t v) {
    // The levels are unevenly spaced, so they are searched: 47 goes to 0 and 48 to 95. A tie such
    // as 115 keeps the lower level, 95.
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(CUBE_LEVELS[i] - v) < std::abs(CUBE_LEVELS[best] - v)) best = i;
    return best;
}

bool ends_with(std::string_view s, std::string_view tail) {
    // The size test must come first, or the subtraction would wrap round for a short string.
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

ColourMode colour_mode_for(const char* term, const char* colorterm) {
    // A string_view can't be built from a null pointer, so an unset variable is read as empty.
    const std::string_view ct = colorterm ? colorterm : "";
    const std::string_view t = term ? term : "";
    if (ct == "truecolor" || ct == "24bit" || ends_with(t, "-direct")) return ColourMode::TrueColour;
    if (t.find("256color") != std::string_view::npos) return ColourMode::Palette256;
    return ColourMode::Ansi16;
}

Rgb ansi16_rgb(int index) { return ANSI16[index & 15]; }

int nearest_ansi16(Rgb colour) {
    int best = 0;
    for (int i = 1; i < 16; ++i)
        if (distance2(colour, ANSI16[i]) < distance2(colour, ANSI16[best])) best = i;
    return best;
}

// The index must be 0 to 255. For 130 the cube offset is 114, giving levels 3, 1, 0: AF5F00.
Rgb palette256_rgb(int index) {
    if (index < 16) return ANSI16[index];
    if (index < 232) {
        const int i = index - 16;
        return {CUBE_LEVELS[i / 36], CUBE_LEVELS[i / 6 % 6], CUBE_LEVELS[i % 6]};
    }
    const auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
}

int nearest_palette256(Rgb colour) {
    // The nearest cube colour is found per component; the nearest grey by the mean level.
    const int cube =
        16 + 36 * nearest_cube_level(colour.r) + 6 * nearest_cube_level(colour.g) + nearest_cube_level(colour.b);
    // The grey nearest the mean is also the nearest by squared distance. A mean of 85 gives step
    // 8, grey 88, which beats the cube's 95; step 23 is the last, so white is clamped there and
    // the cube wins.
    const int mean = (colour.r + colour.g + colour.b) / 3;
    int grey_step = (mean - 8 + 5) / 10;
    grey_step = grey_step < 0 ? 0 : grey_step > 23 ? 23 : grey_step;
    const int grey = 232 + grey_step;
    return distance2(colour, palette256_rgb(grey)) < distance2(colour, palette256_rgb(cube)) ? grey : cube;
}

uint32_t terminal_colour(Rgb colour, ColourMode mode) {
    switch (mode) {
    case ColourMode::Ansi16: return static_cast<uint32_t>(nearest_ansi16(colour));
    case ColourMode::Palette256: return static_cast<uint32_t>(nearest_palette256(colour));
    case ColourMode::TrueColour: break;
    }
    return static_cast<uint32_t>(colour.r) << 16 | static_cast<uint32_t>(colour.g) << 8 | colour.b;
}
