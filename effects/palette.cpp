// The 16 text colours in the VGA's DAC: read and write them through ports 3C7h/3C8h/3C9h, fade
// them to black one unit per retrace, or cross-fade them to another set one unit per delay.
#include "effects/palette.h"

#include "pc/pc.h"
#include "screen/waits.h"

namespace {

// The register accesses of one read or write of the 16 text colours, in order: registers 0-7
// for entries 0-7, register 20 for entry 6 (brown, which the default text palette shows through
// 20; a read replaces what register 6 gave, a write sets both), registers 56-63 for entries 8-15.
struct Access {
    uint8_t reg;
    uint8_t entry;
};
// clang-format off
constexpr std::array<Access, 17> ACCESS_ORDER = {{
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {20, 6},
    {56, 8}, {57, 9}, {58, 10}, {59, 11}, {60, 12}, {61, 13}, {62, 14}, {63, 15},
}};
// clang-format on

uint8_t* entry(PaletteSnapshot* p, int i) { return p->rgb.data() + 3 * i; }
const uint8_t* entry(const PaletteSnapshot* p, int i) { return p->rgb.data() + 3 * i; }

// One step towards black for entries 1-15; true when some value was above 1.
bool step_towards_black(PaletteSnapshot* work) {
    bool changed = false;
    for (int i = 3; i < PALETTE_ENTRIES * 3; ++i) {
        uint8_t& v = work->rgb[i];
        if (v > 1) {
            --v;
            changed = true;
        } else {
            v = 0;
        }
    }
    return changed;
}

// One step towards `target` for entries 1-15; true when some value differed.
bool step_towards(PaletteSnapshot* work, const PaletteSnapshot* target) {
    bool changed = false;
    for (int i = 3; i < PALETTE_ENTRIES * 3; ++i) {
        uint8_t& v = work->rgb[i];
        const uint8_t goal = target->rgb[i];
        if (v > goal) {
            --v;
            changed = true;
        } else if (v < goal) {
            ++v;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

void palette_read_register(TextScreen*, uint8_t reg, uint8_t rgb[3]) {
    pc_out(PORT_DAC_READ_INDEX, reg);
    rgb[0] = pc_in(PORT_DAC_DATA);
    rgb[1] = pc_in(PORT_DAC_DATA);
    rgb[2] = pc_in(PORT_DAC_DATA);
}

void palette_write_register(TextScreen*, uint8_t reg, const uint8_t rgb[3]) {
    pc_out(PORT_DAC_WRITE_INDEX, reg);
    pc_out(PORT_DAC_DATA, rgb[0]);
    pc_out(PORT_DAC_DATA, rgb[1]);
    pc_out(PORT_DAC_DATA, rgb[2]);
}

void palette_read(TextScreen* s, PaletteSnapshot* snapshot) {
    for (const Access a : ACCESS_ORDER) palette_read_register(s, a.reg, entry(snapshot, a.entry));
}

void palette_write(TextScreen* s, const PaletteSnapshot* snapshot) {
    for (const Access a : ACCESS_ORDER) palette_write_register(s, a.reg, entry(snapshot, a.entry));
}

void palette_fade_to_black(TextScreen* s, const PaletteSnapshot* snapshot, uint16_t wait) {
    PaletteSnapshot work = *snapshot;
    uint8_t* black = entry(&work, 0);
    black[0] = black[1] = black[2] = 0;  // colour 0 goes black with the first step
    bool changed = true;
    while (changed) {
        changed = step_towards_black(&work);
        if (wait != 0) retrace_wait(s);
        palette_write(s, &work);
    }
}

void palette_cross_fade(TextScreen* s, const PaletteSnapshot* source, const PaletteSnapshot* target,
                        uint16_t delay_ticks) {
    // Entries 1-15 step from the source; colour 0 is not stepped and takes the target's colour
    // with the first write, so that the fade ends showing exactly the target.
    PaletteSnapshot work = *source;
    const uint8_t* goal0 = entry(target, 0);
    uint8_t* work0 = entry(&work, 0);
    work0[0] = goal0[0];
    work0[1] = goal0[1];
    work0[2] = goal0[2];
    bool changed = true;
    while (changed) {
        changed = step_towards(&work, target);
        palette_write(s, &work);
        timer_delay(s, static_cast<int16_t>(delay_ticks), nullptr);
    }
}
