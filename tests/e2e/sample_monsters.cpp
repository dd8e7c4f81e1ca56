/*
 * Builds whole enemy files in memory from record indexes alone, so repeated calls give the same
 * bytes and tests can compare files exactly. sample_monster fills one record, build_image makes
 * the image from it, and the damaged or edited variants start from that same image.
 */
#include "tests/e2e/sample_monsters.h"

#include <cstdio>

#include "data/enemy_file.h"
#include "data/enemy_file_image_test_util.h"

using namespace enemy_file_image;

namespace {

// Picked by index modulo MONSTERS_PER_LEVEL, so names come round again; the number sample_name
// adds keeps the records apart.
constexpr const char* NAMES[MONSTERS_PER_LEVEL] = {
    "Bog Wight",   "Mire Gnasher", "Lantern Eel",   "Cobble Troll", "Sootwing",    "Fen Hag",
    "Grumbleroot", "Ashen Newt",   "Pudding Golem", "Rust Moth",    "Moss Lurker",
};
constexpr const char* WEAPONS[MONSTERS_PER_LEVEL] = {
    "Rusty Ladle",   "Wet Sock",      "Bent Fork",    "Stale Loaf", "Brass Kettle", "Thorny Vine",
    "Pointed Stick", "Cold Porridge", "Sharp Remark", "Moth Wing",  "Soggy Map",
};

std::string sample_saying(int index) {
    if (index == 0) return "Blorp... I am undone.";
    if (index == 1) return "You may have won this bout, but my cousins are legion.";
    return "Farewell from " + sample_name(index);
}

// Record 0 gets gold 5 and record 1 gold 255, which the two-editor test expects wherever an edit
// was not saved.
MonsterFields sample_monster(int i) {
    return {sample_name(i),        10 + 3 * i, 250 * i + 5, WEAPONS[i % MONSTERS_PER_LEVEL], 1000 + i,
            i == 0 ? -12 : 20 + i,  // one negative
            sample_saying(i)};
}

std::string as_string(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::string sample_name(int index) {
    // Returns before the number is added, so this record's name is exactly HOSTILE_NAME.
    if (index == 2) return HOSTILE_NAME;
    char number[16];
    std::snprintf(number, sizeof number, " %03d", index + 1);
    return NAMES[index % MONSTERS_PER_LEVEL] + std::string(number);
}

// Every unused byte 0: each text ends in its terminator.
std::string sample_file_bytes() { return as_string(build_image(sample_monster)); }

std::string sample_file_bytes(FileKind kind) {
    std::string bytes = sample_file_bytes();
    switch (kind) {
    case FileKind::whole: break;
    case FileKind::with_tail: bytes += "TAIL-NOT-A-RECORD"; break;
    case FileKind::one_byte_short: bytes.pop_back(); break;
    case FileKind::missing: bytes.clear(); break;
    }
    return bytes;
}

std::string old_table_bytes() { return sample_file_bytes(); }

std::string new_table_bytes() {
    Bytes image = build_image(sample_monster);
    put_number(image, 0, GOLD_AT, 42);
    return as_string(image);
}
