/*
 * Checks the colour choice against fixed examples and, for the 256-colour palette, against a full
 * search. The nearest-colour functions are tested directly first, then the mode chosen from the
 * environment, and last terminal_colour(), which joins mode and search.
 */
#include "terminal/colour_match.h"

#include <gtest/gtest.h>

#include "testing/vga_colours.h"

namespace {

TEST(ColourMatch, VgaColoursMapToTheirAnsiColours) {
    // The VGA and ANSI orders differ, so the expected index comes from a table. Each colour is in
    // the ANSI list exactly, at distance 0.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(nearest_ansi16(VGA_COLOURS[i]), VGA_TO_ANSI[i]) << i;
}

TEST(ColourMatch, FadedColoursDegradeToNearbyAnsiColours) {
    EXPECT_EQ(nearest_ansi16({0x00, 0x00, 0x90}), 4);  // a dimmed blue stays blue
    EXPECT_EQ(nearest_ansi16({0x00, 0x00, 0x20}), 0);  // nearly black is black
    EXPECT_EQ(nearest_ansi16({0x70, 0x70, 0x70}), 8);  // a dimmed grey is dark grey
    // D0 is 38 away from AA and 47 from FF, so it falls to white rather than bright white.
    EXPECT_EQ(nearest_ansi16({0xD0, 0xD0, 0xD0}), 7);
}

TEST(ColourMatch, Palette256PicksTheNearestFixedColour) {
    struct Case {
        Rgb colour;
        int index;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0xAA}, 19},  // 0000AF in the cube
        {{0xFF, 0xFF, 0xFF}, 231}, {{0x00, 0x00, 0x00}, 16},
        {{0x55, 0x55, 0x55}, 240},  // grey 585858 is nearer than cube 5F5F5F
        {{0xAA, 0x55, 0x00}, 130},  // AF5F00
        {{0x80, 0x80, 0x80}, 244},
    };
    // Black must give 16, not 0, because the restylable colours are left out.
    for (const Case& c : cases) EXPECT_EQ(nearest_palette256(c.colour), c.index);
    // The answer is always the nearest of 16..255.
    for (int v = 0; v < 256; v += 17) {
        // Sixteen samples whose components move in different directions, so most lie well away
        // from the greys.
        const Rgb colour{static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2)};
        const int got = nearest_palette256(colour);
        // The distance is worked out again here because the one in colour_match.cpp is local to
        // that file.
        auto d = [&](int i) {
            const Rgb p = palette256_rgb(i);
            return (p.r - colour.r) * (p.r - colour.r) + (p.g - colour.g) * (p.g - colour.g) +
                   (p.b - colour.b) * (p.b - colour.b);
        };
        // Compares distances, not indexes, so another entry equally near does not fail the test.
        for (int i = 16; i < 256; ++i) EXPECT_LE(d(got), d(i)) << v << " vs " << i;
    }
}

TEST(ColourMatch, ModeFollowsTheEnvironment) {
    struct Case {
        const char* term;
        const char* colorterm;
        ColourMode mode;
    };
    // COLORTERM is looked at before TERM, but only its two known values count: "yes" leaves the
    // choice to TERM.
    const Case cases[] = {
        {"xterm-256color", "truecolor", ColourMode::TrueColour},
        {"xterm", "24bit", ColourMode::TrueColour},
        {"xterm-direct", nullptr, ColourMode::TrueColour},
        {"xterm-256color", nullptr, ColourMode::Palette256},
        {"tmux-256color", "", ColourMode::Palette256},
        {"screen-256color", "yes", ColourMode::Palette256},
        {"xterm", nullptr, ColourMode::Ansi16},
        {"linux", nullptr, ColourMode::Ansi16},
        {nullptr, nullptr, ColourMode::Ansi16},
    };
    for (const Case& c : cases) EXPECT_EQ(colour_mode_for(c.term, c.colorterm), c.mode) << (c.term ? c.term : "(none)");
}

TEST(ColourMatch, EachModeGivesItsOwnKindOfColourValue) {
    // The same function gives a packed RGB value, a palette index or an ANSI index, so a value
    // means nothing without its mode.
    EXPECT_EQ(terminal_colour({0x12, 0x34, 0x56}, ColourMode::TrueColour), 0x123456u);
    EXPECT_EQ(terminal_colour({0x00, 0x00, 0xAA}, ColourMode::Palette256), 19u);
    EXPECT_EQ(terminal_colour({0x00, 0x00, 0xAA}, ColourMode::Ansi16), 4u);
}

}  // namespace
