// vesk-make-sample [--force] PATH: writes a monster table of 131 invented monsters to PATH, to
// try the editor on. The records are built with the editor's own record functions, so the file
// has the one format the editor reads. An existing file is left alone unless --force is given.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "app/enemy_file.h"

namespace {

// Level by level, weakest first; the last level has ten.
constexpr const char* NAMES[] = {
    "Cellar Mouse", "Puddle Newt", "Lint Goblin", "Gutter Toad", "Dust Beetle", "Moss Slug",
    "Pantry Imp", "Ditch Weasel", "Crumb Sprite", "Barn Spider", "Mud Hopper",
    "Reed Lurker", "Marsh Gnat Swarm", "Fen Crawler", "Sodden Boar", "Willow Creeper",
    "Brine Crab", "Peat Hag", "Lantern Eel", "Silt Snapper", "Bramble Hound", "Murk Heron",
    "Tunnel Gnawer", "Pebble Golem", "Glow Worm Queen", "Chalk Wight", "Rubble Ogre", "Echo Bat",
    "Ore Scuttler", "Stalagmite Hermit", "Drip Ooze", "Flint Jackal", "Gravel Serpent",
    "Hill Brigand", "Thistle Boar", "Crag Vulture", "Hedge Ogre", "Scarecrow Knight",
    "Millstone Troll", "Barrow Shade", "Thorn Witch", "Rook Harpy", "Turnip Tyrant",
    "Cairn Stalker",
    "Frost Imp", "Sleet Hound", "Icicle Wraith", "Glacier Mole", "Snowdrift Brute", "Rime Lynx",
    "Hoarfrost Hag", "Tundra Mammoth", "Chillwind Spirit", "Permafrost Grub", "Blizzard Roc",
    "Dune Scorpion", "Sandglass Djinn", "Mirage Stalker", "Cactus Brute", "Sun Bleached Skull",
    "Ember Lizard", "Whirling Dust Fiend", "Oasis Leech", "Salt Mummy", "Scarab Herald",
    "Dry Bone Camel",
    "Ash Wolf", "Cinder Golem", "Magma Toad", "Soot Wraith", "Kiln Giant", "Sulphur Bat",
    "Slag Troll", "Flare Salamander", "Pumice Crab", "Lava Eel", "Smoke Weaver",
    "Gloom Knight", "Grave Lantern", "Hollow Monk", "Bell Tower Ghoul", "Crypt Moth",
    "Tallow Witch", "Shroud Weaver", "Ossuary Hound", "Candle Revenant", "Sexton Shade",
    "Wailing Chime",
    "Storm Harpy", "Thunder Ram", "Gale Serpent", "Squall Rider", "Hail Golem",
    "Lightning Newt", "Cloudbank Giant", "Tempest Kite", "Rain Kraken", "Fog Reaper",
    "Monsoon Drake",
    "Clockwork Sentinel", "Brass Mantis", "Gear Wraith", "Piston Ogre", "Copper Hydra",
    "Steam Basilisk", "Cogwheel Tyrant", "Rivet Swarm", "Boiler Fiend", "Springheel Assassin",
    "Iron Loom Spider",
    "Void Jester", "Star Eater Moth", "Eclipse Hound", "Nebula Leviathan", "Comet Reaver",
    "Abyss Cantor", "Dusk Colossus", "Rift Weaver", "Moonless Baron", "Null Seraph",
    "Twilight Behemoth",
    "Worldroot Horror", "Obsidian Emperor", "Tide of Teeth", "The Hollow Crown",
    "Everstorm Titan", "Mother of Moths", "The Last Lighthouse", "Chorus of Bones",
    "Sunderer of Ages", "Ninefold Dread",
};

static_assert(std::size(NAMES) == ENEMY_RECORD_COUNT);

constexpr const char* WEAPONS[] = {
    "Rusty Fork",     "Chipped Ladle",   "Wet Rope",         "Bent Nail",      "Splintered Oar",
    "Stale Loaf",     "Iron Skillet",    "Barbed Reed",      "Chalk Club",     "Stone Maul",
    "Thorn Whip",     "Hooked Sickle",   "Frozen Fang",      "Ice Pick",       "Sand Lash",
    "Bone Flail",     "Cinder Brand",    "Smouldering Axe",  "Grave Spade",    "Bell Hammer",
    "Storm Javelin",  "Cog Saw",         "Brass Halberd",    "Star Shard Blade",
    "Scythe of Nothing At All",
};

// A saying longer than one row of 51 is split at a blank between its 35th and 51st characters
// when it has one there, else cut at 51; the sample holds each kind.
constexpr const char* SAYING_TWO_ROWS =
    "You may have won this time, but my cousins all know where you sleep!";
constexpr const char* SAYING_ONE_FULL_ROW = "Tell my mother I fell bravely, and not in a puddle!";
constexpr const char* SAYING_UNBROKEN =
    "Aaargh! My whole collection of buttons-thimbles-and-ribbons is yours now!";

constexpr const char* SAYINGS[] = {
    "Squeak!",
    "Not the whiskers!",
    SAYING_TWO_ROWS,
    "I regret nothing. Except this.",
    SAYING_ONE_FULL_ROW,
    "Blub.",
    "Avenge me, somebody, anybody, even the ducks would do at this point!",
    "My hoard... my lovely, lovely hoard...",
    SAYING_UNBROKEN,
    "Wait, I was only pretending to be fierce!",
    "The stars... they are so cold...",
    "Tell the others I was the handsome one.",
    "Ow. Ow. Ow. Ow.",
    "I shall haunt your boots forever!",
    "Cruel fate! I had only three days until my retirement from the dungeon business.",
    "Grrrk.",
    "Is it supper time already?",
    "You fight like a very angry librarian.",
};

constexpr int length_of(const char* s) {
    int n = 0;
    while (s[n] != '\0') ++n;
    return n;
}
constexpr bool blank_within(const char* s, int from, int to) {  // 0-based, inclusive
    for (int i = from; i <= to && s[i] != '\0'; ++i)
        if (s[i] == ' ') return true;
    return false;
}
static_assert(length_of(SAYING_ONE_FULL_ROW) == 51);
static_assert(length_of(SAYING_TWO_ROWS) > 51 && length_of(SAYING_TWO_ROWS) <= SAYING_TEXT_LIMIT);
static_assert(blank_within(SAYING_TWO_ROWS, 35, 49));
static_assert(length_of(SAYING_UNBROKEN) > 51 && length_of(SAYING_UNBROKEN) <= SAYING_TEXT_LIMIT);
static_assert(!blank_within(SAYING_UNBROKEN, 33, 52));

constexpr int count_of(const auto& array) { return static_cast<int>(std::size(array)); }

// Small, repeatable unevenness, so that neighbours differ by more than a step.
constexpr int32_t jitter(int index, int spread) { return (index * 37 + 11) % spread; }

// Grows with the record index, that is with the level, and faster on the later levels.
EnemyRecord make_monster(int index) {
    const int level = index / MONSTERS_PER_LEVEL;
    const int growth = index + level * level;
    EnemyRecord r{};
    enemy_file_store_text(&r, EnemyTextField::name, NAMES[index]);
    enemy_file_store_number(&r, EnemyNumberField::strength, 3 + 2 * growth + jitter(index, 5));
    enemy_file_store_number(&r, EnemyNumberField::gold,
                            2 + growth * growth / 3 + 4 * growth + jitter(index, 9));
    enemy_file_store_text(&r, EnemyTextField::weapon, WEAPONS[(index * 7) % count_of(WEAPONS)]);
    enemy_file_store_number(&r, EnemyNumberField::experience,
                            5 + growth * growth + 10 * growth + jitter(index, 13));
    enemy_file_store_number(&r, EnemyNumberField::hit_points,
                            6 + growth * growth / 2 + 3 * growth + jitter(index, 7));
    enemy_file_store_text(&r, EnemyTextField::death_saying, SAYINGS[index % count_of(SAYINGS)]);
    return r;
}

int usage() {
    std::fputs("usage: vesk-make-sample [--force] PATH\n"
               "Writes a monster table of 131 invented monsters to PATH (normally VENEMY.DAT);\n"
               "an existing file is only replaced with --force.\n",
               stderr);
    return 2;
}

// The path as it is shown in a message: control bytes as '?', so that none reaches the terminal.
std::string shown(const char* path) {
    std::string s = path;
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

void report(const char* what, const char* path, int error) {
    std::fprintf(stderr, "vesk-make-sample: %s %s: %s\n", what, shown(path).c_str(),
                 std::strerror(error));
}

// Writes the table; false, with a message, when it did not all reach the file.
bool write_table(const EnemyTable& table, const char* path, bool force) {
    FILE* file = std::fopen(path, force ? "wb" : "wbx");
    if (file == nullptr) {
        report(errno == EEXIST ? "will not replace (use --force)" : "cannot create", path,
               errno);
        return false;
    }
    bool ok = std::fwrite(table.data(), ENEMY_RECORD_SIZE, ENEMY_RECORD_COUNT, file) ==
              static_cast<size_t>(ENEMY_RECORD_COUNT);
    ok = std::fflush(file) == 0 && ok;
    const int error = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        report("cannot write", path, error != 0 ? error : errno);
        if (!force) std::remove(path);  // never leave a table of ours half written
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool force = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--force")
            force = true;
        else if (arg.starts_with("-") || path != nullptr)
            return usage();
        else
            path = argv[i];
    }
    if (path == nullptr) return usage();

    auto table = std::make_unique<EnemyTable>();
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) (*table)[static_cast<size_t>(i)] = make_monster(i);
    if (!write_table(*table, path, force)) return 1;
    std::printf("vesk-make-sample: wrote %d monsters to %s\n", ENEMY_RECORD_COUNT,
                shown(path).c_str());
    return 0;
}
