// The record's seven fields, described once: where each lies in the 239 bytes, what kind it is,
// the key and the line that show and edit it in the editor, and the column vesk-table names it
// by. The record access of the data file layer, the editor's main screen and commands, and
// every format of vesk-table iterate this one table, so a field (or a tool's column) is one row.
//
// The rows are in the order of the keys 1 to 7, which is also the order of the main screen's
// lines and of the bytes in the record; the static_asserts below hold the table to the file
// format.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int ENEMY_RECORD_SIZE = 239;
inline constexpr int NAME_TEXT_LIMIT = 51;
inline constexpr int WEAPON_TEXT_LIMIT = 51;
inline constexpr int SAYING_TEXT_LIMIT = 85;

enum class EnemyTextField { name, weapon, death_saying };
enum class EnemyNumberField { strength, gold, experience, hit_points };

// The editor's box that a field's command opens: a text has its own, the numbers share one.
enum class EnemyFieldBox : uint8_t { name, number, weapon, saying };

// Where the editor shows and edits a field. Columns and rows are 1-based; the edit box's
// brackets and its entry field are on row 10, a numeric title on row 8, the box's top border.
struct EnemyFieldScreen {
    // Its line on the main screen, up to the value's opening bracket, as markup.
    const char* label;
    EnemyFieldBox box;
    // A number's title over the shared box's top border; nullptr for a text, whose box has its
    // own title.
    const char* title;
    uint8_t title_column;
    // "@18@[" and "@17@]": the entry field's cells lie strictly between them.
    uint8_t open_bracket_column;
    uint8_t close_bracket_column;
    // A text runs on into a second line of the main screen when it is longer than one line
    // holds (the death saying).
    bool wraps;
};

struct EnemyField {
    char command_key;          // the main screen's key that edits it, '1' to '7', and its line's number
    bool is_text;              // a length byte and a character area; else a signed 32-bit number
    EnemyTextField text;       // when is_text
    EnemyNumberField number;   // otherwise
    int offset;                // of a text's length byte, of a number's first (lowest) byte
    int size;                  // its bytes in the record: a text's length byte and area, a number's 4
    int limit;                 // a text's characters shown and edited (the area is longer); 0 for a number
    std::string_view key;      // vesk-table's CSV column, JSON key and mod field name
    std::string_view heading;  // the column's heading in vesk-table's listing
    EnemyFieldScreen screen;

    constexpr int capacity() const { return size - 1; }  // a text's character area
    constexpr int end() const { return offset + size; }
};

// clang-format off
inline constexpr auto ENEMY_FIELDS = std::to_array<EnemyField>({
    {'1', true, EnemyTextField::name, {}, 0, 1 + 60, NAME_TEXT_LIMIT, "name", "Name",
     {" @01@[@1F@1@09@]@07@ - @0B@M@03@onster Name@01@\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
      EnemyFieldBox::name, nullptr, 0, 14, 66, false}},
    {'2', false, {}, EnemyNumberField::strength, 61, 4, 0, "strength", "Strength",
     {" @01@[@1F@2@09@]@07@ - @0B@M@03@onster Strength@01@\xFA\xFA\xFA",
      EnemyFieldBox::number, "@10@[ @1F@Strength @19@]", 35, 35, 46, false}},
    {'3', false, {}, EnemyNumberField::gold, 65, 4, 0, "gold", "Gold",
     {" @01@[@1F@3@09@]@07@ - @0B@M@03@onster Gold@01@\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
      EnemyFieldBox::number, "@10@[ @1F@Gold @19@]", 37, 35, 46, false}},
    {'4', true, EnemyTextField::weapon, {}, 69, 1 + 60, WEAPON_TEXT_LIMIT, "weapon", "Weapon",
     {" @01@[@1F@4@09@]@07@ - @0B@M@03@onster Weapon@01@\xFA\xFA\xFA\xFA\xFA",
      EnemyFieldBox::weapon, nullptr, 0, 14, 66, false}},
    {'5', false, {}, EnemyNumberField::experience, 130, 4, 0, "experience", "Experience",
     {" @01@[@1F@5@09@]@07@ - @0B@E@03@xperience Points@01@\xFA\xFA",
      EnemyFieldBox::number, "@10@[ @1F@Experience @19@]", 34, 35, 46, false}},
    {'6', false, {}, EnemyNumberField::hit_points, 134, 4, 0, "hit_points", "Hit points",
     {" @01@[@1F@6@09@]@07@ - @0B@M@03@onster Hit Points@01@\xFA",
      EnemyFieldBox::number, "@10@[ @1F@Hit Points @19@]", 34, 35, 46, false}},
    {'7', true, EnemyTextField::death_saying, {}, 138, 1 + 100, SAYING_TEXT_LIMIT, "death_saying",
     "Death saying",
     {" @01@[@1F@7@09@]@07@ - @0B@D@03@eath Saying@01@\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
      EnemyFieldBox::saying, nullptr, 0, 4, 77, true}},
});
// clang-format on
inline constexpr int ENEMY_FIELD_COUNT = static_cast<int>(ENEMY_FIELDS.size());

// The row of a text or a number field.
constexpr const EnemyField& enemy_field(EnemyTextField field) {
    for (const EnemyField& f : ENEMY_FIELDS)
        if (f.is_text && f.text == field) return f;
    return ENEMY_FIELDS[0];  // not reached: every text has its row (asserted below)
}
constexpr const EnemyField& enemy_field(EnemyNumberField field) {
    for (const EnemyField& f : ENEMY_FIELDS)
        if (!f.is_text && f.number == field) return f;
    return ENEMY_FIELDS[1];  // not reached: every number has its row (asserted below)
}
// The field the main screen's key edits; nullptr for any other key.
constexpr const EnemyField* enemy_field_for_key(int key) {
    for (const EnemyField& f : ENEMY_FIELDS)
        if (f.command_key == key) return &f;
    return nullptr;
}

// ---- what the file format fixes -------------------------------------------------------------

namespace enemy_fields_check {

// The fields lie back to back, in the table's order, from byte 0 to the record's end.
constexpr bool tile_the_record() {
    int at = 0;
    for (const EnemyField& f : ENEMY_FIELDS) {
        if (f.offset != at) return false;
        at = f.end();
    }
    return at == ENEMY_RECORD_SIZE;
}

// A number is four bytes; a text's length byte can count its limit, and the NUL after a text
// of its limit still falls inside its area.
constexpr bool kinds_fit() {
    for (const EnemyField& f : ENEMY_FIELDS) {
        if (!f.is_text && (f.size != 4 || f.limit != 0)) return false;
        if (f.is_text && (f.limit < 1 || f.limit >= f.capacity() || f.limit > 255)) return false;
    }
    return true;
}

// The keys run 1, 2, 3, ... in the table's order; every text and every number has one row.
constexpr bool keys_in_order() {
    for (int i = 0; i < ENEMY_FIELD_COUNT; ++i)
        if (ENEMY_FIELDS[static_cast<size_t>(i)].command_key != '1' + i) return false;
    return true;
}
constexpr int rows_of(EnemyTextField field) {
    int rows = 0;
    for (const EnemyField& f : ENEMY_FIELDS) rows += f.is_text && f.text == field ? 1 : 0;
    return rows;
}
constexpr int rows_of(EnemyNumberField field) {
    int rows = 0;
    for (const EnemyField& f : ENEMY_FIELDS) rows += !f.is_text && f.number == field ? 1 : 0;
    return rows;
}
constexpr bool one_row_each() {
    for (EnemyTextField t : {EnemyTextField::name, EnemyTextField::weapon, EnemyTextField::death_saying})
        if (rows_of(t) != 1) return false;
    for (EnemyNumberField n : {EnemyNumberField::strength, EnemyNumberField::gold, EnemyNumberField::experience,
                               EnemyNumberField::hit_points})
        if (rows_of(n) != 1) return false;
    return true;
}

// A text's entry field is no wider than what is shown of it; a number's title is on its box.
constexpr bool edits_fit() {
    for (const EnemyField& f : ENEMY_FIELDS) {
        const EnemyFieldScreen& s = f.screen;
        const int width = s.close_bracket_column - s.open_bracket_column - 1;
        if (width < 1 || (f.is_text && width > f.limit)) return false;
        if (f.is_text != (s.title == nullptr) || f.is_text != (s.box != EnemyFieldBox::number)) return false;
    }
    return true;
}

}  // namespace enemy_fields_check

static_assert(enemy_fields_check::tile_the_record(), "the fields cover the 239 bytes, back to back");
static_assert(enemy_fields_check::kinds_fit(), "numbers of 4 bytes; each text's NUL inside its area");
static_assert(enemy_fields_check::keys_in_order(), "keys 1 to 7 in the table's order");
static_assert(enemy_fields_check::one_row_each(), "one row for every text and every number");
static_assert(enemy_fields_check::edits_fit(), "entry fields within what is shown");
static_assert(enemy_field(EnemyTextField::name).offset == 0 && enemy_field(EnemyNumberField::strength).offset == 61 &&
                  enemy_field(EnemyNumberField::gold).offset == 65 &&
                  enemy_field(EnemyTextField::weapon).offset == 69 &&
                  enemy_field(EnemyNumberField::experience).offset == 130 &&
                  enemy_field(EnemyNumberField::hit_points).offset == 134 &&
                  enemy_field(EnemyTextField::death_saying).offset == 138,
              "the offsets of VENEMY.DAT's records");
