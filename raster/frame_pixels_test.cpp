/*
 * Checks the pixel drawing by building small frames, drawing them and reading single pixels back
 * against the palette and the glyph table. Most cases start from plain_frame, whose cursor is
 * hidden and whose attributes do not blink, and change only what they test. The partial redraw is
 * held against a full drawing of the same frame, byte for byte. The phase timing and the rectangle
 * copy are tested without a frame.
 */
#include "raster/frame_pixels.h"

#include <gtest/gtest.h>

#include <vector>

#include "raster/glyphs.h"
#include "testing/vga_colours.h"

namespace {

struct Picture {
    std::vector<uint8_t> rgba = std::vector<uint8_t>(PIXEL_BYTES);
    // The buffer starts as zeros, so an alpha other than 255 reveals a pixel that was never drawn.
    Rgb at(int x, int y) const {
        const uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * PIXELS_WIDE + static_cast<size_t>(x))];
        EXPECT_EQ(p[3], 255);
        return {p[0], p[1], p[2]};
    }
};

Frame plain_frame() {
    Frame frame;
    for (int i = 0; i < 16; ++i) frame.colours[static_cast<size_t>(i)] = VGA_COLOURS[i];
    // Cells are byte pairs, the character first and its attribute second, so only the odd bytes
    // are set here.
    for (size_t i = 0; i < frame.cells.size(); i += 2) frame.cells[i + 1] = 0x07;
    frame.cursor_start = 0x20;  // hidden
    frame.cursor_end = 0;
    return frame;
}

// Column 2 of row 1 lands at byte 2 * (80 + 2) = 164, with the attribute at 165.
void put(Frame& frame, int column, int row, uint8_t character, uint8_t attr) {
    const size_t at = static_cast<size_t>(2 * (row * FRAME_COLUMNS + column));
    frame.cells[at] = character;
    frame.cells[at + 1] = attr;
}

Picture draw(const Frame& frame, BlinkPhases phases = {}) {
    Picture picture;
    frame_to_pixels(frame, phases, picture.rgba.data());
    return picture;
}

// A glyph row with its leftmost and its rightmost pixel set, and the row.
int row_with_pixels(uint8_t character, uint8_t mask) {
    for (int line = 0; line < CELL_HEIGHT; ++line)
        if ((CP437_GLYPHS[character][line] & mask) == mask) return line;
    // No row has all the mask's pixels; callers assert on this before they use the row as a
    // coordinate.
    return -1;
}

TEST(FramePixels, AGlyphInItsColoursFromTheDac) {
    Frame frame = plain_frame();
    // Differs from the standard palette entry, so the test fails if the drawing uses fixed colours
    // instead of the frame's own.
    frame.colours[1] = {0x00, 0x00, 0x80};  // a DAC part way through a fade
    put(frame, 2, 1, 'A', 0x1F);
    const Picture picture = draw(frame);
    int lit = 0, dark = 0;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        for (int dot = 0; dot < 8; ++dot) {
            const bool set = (CP437_GLYPHS['A'][line] & (0x80 >> dot)) != 0;
            const Rgb want = set ? VGA_COLOURS[15] : Rgb{0x00, 0x00, 0x80};
            EXPECT_EQ(picture.at(2 * CELL_WIDTH + dot, CELL_HEIGHT + line), want) << line << " " << dot;
            (set ? lit : dark)++;
        }
        // 'A' lies outside C0h-DFh, so its ninth column is background on every line.
        EXPECT_EQ(picture.at(2 * CELL_WIDTH + 8, CELL_HEIGHT + line), (Rgb{0x00, 0x00, 0x80}));
    }
    // Guards against a blank or solid glyph, with which the loop above would prove little.
    EXPECT_GT(lit, 10);
    EXPECT_GT(dark, 10);
    EXPECT_EQ(picture.at(0, 0), VGA_COLOURS[0]);  // a blank cell elsewhere
}

TEST(FramePixels, LineDrawingCharactersRepeatTheirEighthColumnInTheNinth) {
    Frame frame = plain_frame();
    put(frame, 0, 0, 0xC4, 0x0E);  // horizontal line
    put(frame, 1, 0, 0xB3, 0x0E);  // vertical line: not in C0h-DFh, the ninth column stays blank
    put(frame, 2, 0, 0xDB, 0x0E);  // full block
    const Picture picture = draw(frame);
    // Mask 81h asks for both outer pixels, so the eighth dot is known to be lit on this line and
    // the ninth has something to repeat.
    const int line = row_with_pixels(0xC4, 0x81);
    ASSERT_GE(line, 0);
    EXPECT_EQ(picture.at(8, line), VGA_COLOURS[14]);
    EXPECT_EQ(picture.at(7, line), VGA_COLOURS[14]);
    for (int y = 0; y < CELL_HEIGHT; ++y) {
        EXPECT_EQ(picture.at(CELL_WIDTH + 8, y), VGA_COLOURS[0]);
        EXPECT_EQ(picture.at(2 * CELL_WIDTH + 8, y), picture.at(2 * CELL_WIDTH + 7, y));
    }
}

TEST(FramePixels, TheCursorInItsShapeAndPhase) {
    Frame frame = plain_frame();
    frame.cursor_row = 3;
    frame.cursor_column = 4;
    frame.cursor_start = 7;
    frame.cursor_end = 8;  // the underline: the bottom two rows
    put(frame, 4, 3, ' ', 0x1A);
    const int x = 4 * CELL_WIDTH, y = 3 * CELL_HEIGHT;
    // The phase not named keeps its default of true.
    Picture on = draw(frame, {.cursor_on = true});
    EXPECT_EQ(on.at(x, y + 15), VGA_COLOURS[10]);
    EXPECT_EQ(on.at(x + 8, y + 14), VGA_COLOURS[10]);
    EXPECT_EQ(on.at(x, y + 13), VGA_COLOURS[1]);
    Picture off = draw(frame, {.cursor_on = false});
    EXPECT_EQ(off.at(x, y + 15), VGA_COLOURS[1]);
    frame.cursor_start = 1;  // the insert mode's block
    Picture block = draw(frame);
    EXPECT_EQ(block.at(x, y + 2), VGA_COLOURS[10]);
    EXPECT_EQ(block.at(x, y + 1), VGA_COLOURS[1]);
    frame.cursor_start = 9;  // start below the end: hidden
    EXPECT_EQ(draw(frame).at(x, y + 15), VGA_COLOURS[1]);
}

TEST(FramePixels, AttributeBitSevenBlinksOrBrightensTheBackground) {
    Frame frame = plain_frame();
    put(frame, 0, 0, 0xDB, 0x9F);  // full block, white on blue, bit 7 set
    frame.blink = true;
    EXPECT_EQ(draw(frame, {.characters_on = true}).at(0, 8), VGA_COLOURS[15]);
    // With the character hidden, the background is seen: 9 loses its top bit and becomes 1.
    EXPECT_EQ(draw(frame, {.characters_on = false}).at(0, 8), VGA_COLOURS[1]);
    frame.blink = false;
    // A space leaves the background visible, now with all four bits: colour 9.
    put(frame, 0, 0, ' ', 0x9F);
    EXPECT_EQ(draw(frame, {.characters_on = false}).at(0, 8), VGA_COLOURS[9]);
}

TEST(FramePixels, BlinksOnlyWithACursorShownOrABlinkingCharacter) {
    Frame frame = plain_frame();
    frame.cursor_start = 0x20;  // hidden
    EXPECT_FALSE(frame_blinks(frame));
    // The last cell of the grid, so the search has to reach the end to find it.
    put(frame, 79, 24, 'x', 0x9F);
    frame.blink = false;  // bit 7 brightens the background instead
    EXPECT_FALSE(frame_blinks(frame));
    frame.blink = true;
    EXPECT_TRUE(frame_blinks(frame));
    frame = plain_frame();
    frame.cursor_start = 6;
    frame.cursor_end = 7;
    EXPECT_TRUE(frame_blinks(frame));
    // The shape is still a visible one; the position alone stops the blinking.
    frame.cursor_row = FRAME_ROWS;  // off the screen
    EXPECT_FALSE(frame_blinks(frame));
}

// Drawing again only what the phases change gives the picture a whole drawing gives, in every
// change of phases, and says where it drew.
TEST(FramePixels, ABlinkRedrawsOnlyTheBlinkingCellsAndTheCursorsToTheWholePicture) {
    struct Case {
        const char* what;
        bool cursor, blinking;
        PixelRect changed;
    };
    // The blinking cells stand at columns 10, 12 and 70 and rows 1, 7 and 20, so their rectangle
    // spans 61 columns and 20 rows. The cursor at column 4, row 3 widens it to 67 columns and adds
    // no rows.
    const Case cases[] = {
        {"the cursor alone", true, false, {4 * CELL_WIDTH, 3 * CELL_HEIGHT, CELL_WIDTH, CELL_HEIGHT}},
        {"blinking characters alone",
         false,
         true,
         {10 * CELL_WIDTH, 1 * CELL_HEIGHT, 61 * CELL_WIDTH, 20 * CELL_HEIGHT}},
        {"both", true, true, {4 * CELL_WIDTH, 1 * CELL_HEIGHT, 67 * CELL_WIDTH, 20 * CELL_HEIGHT}},
        {"neither", false, false, {}},
    };
    // All four combinations, more than the clock needs for a single step, so that a redraw may
    // skip over phases.
    const BlinkPhases phases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const Case& c : cases) {
        Frame frame = plain_frame();
        put(frame, 4, 3, 'A', 0x1E);
        frame.cursor_row = 3;
        frame.cursor_column = 4;
        if (c.cursor) {
            frame.cursor_start = 6;
            frame.cursor_end = 7;
        }
        frame.blink = true;
        // Bit 7 is the only difference between the two attributes of each pair, so the same
        // characters stand in the frame whether or not they blink.
        put(frame, 12, 7, 0xDB, c.blinking ? 0x9F : 0x1F);
        put(frame, 10, 1, 'x', c.blinking ? 0xC2 : 0x42);
        put(frame, 70, 20, 0xC4, c.blinking ? 0x8E : 0x0E);
        for (const BlinkPhases from : phases) {
            for (const BlinkPhases to : phases) {
                // Starts from a picture in the old phases; a cursor or character the redraw fails
                // to erase shows up in the comparison with a fresh drawing.
                Picture picture = draw(frame, from);
                EXPECT_EQ(frame_blink_to_pixels(frame, to, picture.rgba.data()), c.changed) << c.what;
                EXPECT_EQ(picture.rgba, draw(frame, to).rgba) << c.what;
            }
        }
    }
}

TEST(FramePixels, BlinkPhasesFollowTheSeventyHertzFrames) {
    EXPECT_EQ(blink_phases_at(0), (BlinkPhases{true, true}));
    const int64_t eight_frames = next_blink_change_ns(0);
    EXPECT_NEAR(static_cast<double>(eight_frames), 8 * 1e9 / 70.086, 1e5);
    // The phase holds up to the last nanosecond before the boundary and flips exactly on it.
    EXPECT_EQ(blink_phases_at(eight_frames - 1), (BlinkPhases{true, true}));
    EXPECT_EQ(blink_phases_at(eight_frames), (BlinkPhases{false, true}));
    // After 16 frames the cursor is back on, and the characters go off for the first time.
    EXPECT_EQ(blink_phases_at(2 * eight_frames), (BlinkPhases{true, false}));
    EXPECT_EQ(next_blink_change_ns(eight_frames), 2 * eight_frames);
}

TEST(FramePixels, RectPixelsAreTheRectanglesRowsWithoutGaps) {
    std::vector<uint8_t> picture(PIXEL_BYTES);
    // The i / 2880 term adds one for each pixel row. Without it the bytes would repeat every four
    // rows, and a copy from the wrong row could pass.
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 2880);
    // The whole picture, a cell inside it, the bottom right cell (711 + 9 = 720, 384 + 16 = 400),
    // the last pixel row, and a strip of full height.
    const PixelRect rects[] = {{0, 0, PIXELS_WIDE, PIXELS_HIGH},
                               {9 * 4, 16 * 3, 9, 16},
                               {711, 384, 9, 16},
                               {0, 399, 720, 1},
                               {18, 0, 27, 400}};
    for (const PixelRect& rect : rects) {
        std::vector<uint8_t> got(static_cast<size_t>(rect.width * rect.height * 4));
        rect_pixels(picture.data(), rect, got.data());
        // Gathers the byte comparisons into one flag, so a bad copy reports once per rectangle.
        bool same = true;
        for (int y = 0; y < rect.height; ++y)
            for (int x = 0; x < rect.width * 4; ++x)
                same = same && got[static_cast<size_t>(y * rect.width * 4 + x)] ==
                                   picture[static_cast<size_t>((rect.y + y) * PIXELS_WIDE * 4 + rect.x * 4 + x)];
        EXPECT_TRUE(same) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    }
}

}  // namespace
