// Test support for the screen library and the palette effects: a started headless PC and a
// TextScreen built on it. Cells are read through testing/cells.h, at 0-based columns and rows
// (the library's own calls count from 1).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/machine.h"
#include "pc/pc.h"
#include "screen/text_screen.h"
#include "testing/cells.h"
#include "testing/headless_console.h"

namespace screen_test {

// A started machine without a screen object, for tests that set the PC up before building one.
class MachineFixture : public ::testing::Test {
protected:
    HeadlessConsole console;
    void SetUp() override { pc_machine_start(&console); }
    void TearDown() override { pc_machine_stop(); }
};

// A started machine and a TextScreen built on it, writing to page 0 from the top left corner.
class ScreenFixture : public MachineFixture {
protected:
    TextScreen screen;
    TextScreen* s = &screen;

    void SetUp() override {
        MachineFixture::SetUp();
        ASSERT_EQ(screen_construct(&screen), &screen);
    }
    void TearDown() override {
        screen_destroy(&screen, 0);
        MachineFixture::TearDown();
    }
};

inline PcCursorInfo bios_cursor(int page = 0) { return pc_video_read_cursor(static_cast<uint8_t>(page)); }

}  // namespace screen_test
