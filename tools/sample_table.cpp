// The invented monsters of vesk-make-sample: one name, weapon and death saying each, values that
// grow with the level. The records are built with the data file layer's record functions, so the
// table has the one format the editor reads.
#include "tools/sample_table.h"

#include <iterator>

namespace {

constexpr int length_of(const char* s) {
    int n = 0;
    while (s[n] != '\0') ++n;
    return n;
}
// Every text is stored whole: none is longer than the editor shows and edits.
template <size_t N>
constexpr bool all_within(const char* const (&texts)[N], int limit) {
    for (const char* t : texts)
        if (length_of(t) > limit) return false;
    return true;
}

// Level by level, weakest first; the last level has ten.
// clang-format off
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
// clang-format on

static_assert(std::size(NAMES) == ENEMY_RECORD_COUNT);
static_assert(all_within(NAMES, NAME_TEXT_LIMIT));

constexpr const char* WEAPONS[] = {
    "Rusty Fork",    "Chipped Ladle", "Wet Rope",        "Bent Nail",        "Splintered Oar",
    "Stale Loaf",    "Iron Skillet",  "Barbed Reed",     "Chalk Club",       "Stone Maul",
    "Thorn Whip",    "Hooked Sickle", "Frozen Fang",     "Ice Pick",         "Sand Lash",
    "Bone Flail",    "Cinder Brand",  "Smouldering Axe", "Grave Spade",      "Bell Hammer",
    "Storm Javelin", "Cog Saw",       "Brass Halberd",   "Star Shard Blade", "Scythe of Nothing At All",
};

// A saying longer than one row of 51 is split at a blank between its 35th and 51st characters
// when it has one there, else cut at 51; the sample holds each kind.
constexpr const char* SAYING_TWO_ROWS = "You may have won this time, but my cousins all know where you sleep!";
constexpr const char* SAYING_ONE_FULL_ROW = "Tell my mother I fell bravely, and not in a puddle!";
constexpr const char* SAYING_UNBROKEN = "Aaargh! My whole collection of buttons-thimbles-and-ribbons is yours now!";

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

constexpr bool blank_within(const char* s, int from, int to) {  // 0-based, inclusive
    for (int i = from; i <= to && s[i] != '\0'; ++i)
        if (s[i] == ' ') return true;
    return false;
}
static_assert(all_within(WEAPONS, WEAPON_TEXT_LIMIT));
static_assert(all_within(SAYINGS, SAYING_TEXT_LIMIT));
static_assert(length_of(SAYING_ONE_FULL_ROW) == 51);
static_assert(length_of(SAYING_TWO_ROWS) > 51 && length_of(SAYING_TWO_ROWS) <= SAYING_TEXT_LIMIT);
static_assert(blank_within(SAYING_TWO_ROWS, 35, 49));
static_assert(length_of(SAYING_UNBROKEN) > 51 && length_of(SAYING_UNBROKEN) <= SAYING_TEXT_LIMIT);
static_assert(!blank_within(SAYING_UNBROKEN, 33, 52));

constexpr int count_of(const auto& array) { return static_cast<int>(std::size(array)); }

// Small, repeatable unevenness, so that neighbours differ by more than a step.
constexpr int32_t jitter(int index, int spread) { return (index * 37 + 11) % spread; }

}  // namespace

// Values grow with the record index, that is with the level, and faster on the later levels.
EnemyRecord sample_monster(int index) {
    const int level = index / MONSTERS_PER_LEVEL;
    const int growth = index + level * level;
    EnemyRecord r{};
    enemy_file_store_text(&r, EnemyTextField::name, NAMES[index]);
    enemy_file_store_number(&r, EnemyNumberField::strength, 3 + 2 * growth + jitter(index, 5));
    enemy_file_store_number(&r, EnemyNumberField::gold, 2 + growth * growth / 3 + 4 * growth + jitter(index, 9));
    enemy_file_store_text(&r, EnemyTextField::weapon, WEAPONS[(index * 7) % count_of(WEAPONS)]);
    enemy_file_store_number(&r, EnemyNumberField::experience, 5 + growth * growth + 10 * growth + jitter(index, 13));
    enemy_file_store_number(&r, EnemyNumberField::hit_points, 6 + growth * growth / 2 + 3 * growth + jitter(index, 7));
    enemy_file_store_text(&r, EnemyTextField::death_saying, SAYINGS[index % count_of(SAYINGS)]);
    return r;
}

void sample_fill_table(EnemyTable* table) {
    for (int i = 0; i < ENEMY_RECORD_COUNT; ++i) (*table)[static_cast<size_t>(i)] = sample_monster(i);
}
