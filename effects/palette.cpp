// The 16 text colours in the VGA's DAC: read and write them through ports 3C7h/3C8h/3C9h, fade
// them to black one unit per retrace, or cross-fade them to another set one unit per delay.
#include "effects/palette.h"

#include "screen/keyboard.h"
#include "screen/pc/pc.h"

namespace {

// The DAC register each text colour shows through in the default text palette.
constexpr std::array<uint8_t, PALETTE_ENTRIES> ENTRY_REGISTER = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
constexpr int BROWN_ENTRY = 6;       // read from register 20, written to 6 and 20
constexpr uint8_t BROWN_REGISTER = 20;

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
    for (int i = 0; i < 8; ++i) palette_read_register(s, static_cast<uint8_t>(i), entry(snapshot, i));
    palette_read_register(s, BROWN_REGISTER, entry(snapshot, BROWN_ENTRY));
    for (int i = 8; i < PALETTE_ENTRIES; ++i) palette_read_register(s, ENTRY_REGISTER[i], entry(snapshot, i));
}

void palette_write(TextScreen* s, const PaletteSnapshot* snapshot) {
    for (int i = 0; i < 8; ++i) palette_write_register(s, static_cast<uint8_t>(i), entry(snapshot, i));
    palette_write_register(s, BROWN_REGISTER, entry(snapshot, BROWN_ENTRY));
    for (int i = 8; i < PALETTE_ENTRIES; ++i) palette_write_register(s, ENTRY_REGISTER[i], entry(snapshot, i));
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

void palette_cross_fade(TextScreen* s, const PaletteSnapshot* source,
                        const PaletteSnapshot* target, uint16_t delay_ticks) {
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
