// A long seeded session of random keys over the main screen, the entry fields and the exit
// question, ending with a save. The editor must never fail, always stand on a valid record with
// every box closed when the main screen is drawn, and save only what accepted edits touched.
#include <random>
#include <set>

#include "app/editor_test_util.h"

namespace editor_test {
namespace {

// Each pass of the test queues the keys for one command, runs one editor step and checks the
// state, so the budget is tested only between passes. The last pass may go over it, and the
// closing save adds a few keys more.
constexpr int KEY_BUDGET = 10'000;

// The bytes of a field in the file: a text's length byte and its whole area, or a number.
struct FieldBytes {
    int offset, size;
};
// Indexed by command key minus '1', so the order must follow the main screen's keys: '3' gives
// index 2, the gold. A text's size counts its length byte, so 61 leaves 60 for characters.
constexpr FieldBytes FIELD_FOR_COMMAND[] = {
    {NAME_AT, 61},      {STRENGTH_AT, 4},   {GOLD_AT, 4},     {WEAPON_AT, 61},
    {EXPERIENCE_AT, 4}, {HIT_POINTS_AT, 4}, {SAYING_AT, 101},
};

const KeyCode MAIN_KEYS[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_PGUP, KEY_PGDN, '+', '=',
                             '-',    '_',      '>',      '.',       '<',      ',',      'S', 's'};
// The main screen must ignore each of these, because they are queued ahead of the command and a
// single step has to consume them all.
const KeyCode NOISE_KEYS[] = {'A',       'z',     '0',     '8',        '9', 0x13D, KEY_HOME, KEY_END,
                              KEY_ENTER, KEY_TAB, KEY_DEL, KEY_CTRL_Y, ' ', 0x13C, 0x186};
// Enter and Esc are left out: either would end the field early and leave the remaining keys to the
// main screen.
const KeyCode FIELD_KEYS[] = {KEY_BACKSPACE, KEY_DEL,    KEY_LEFT, KEY_RIGHT,     KEY_HOME,       KEY_END,
                              KEY_INS,       KEY_CTRL_Y, KEY_F6,   KEY_CTRL_LEFT, KEY_CTRL_RIGHT, KEY_ALT_1,
                              KEY_ALT_2,     KEY_ALT_3,  KEY_UP,   KEY_PGDN,      KEY_TAB,        10,
                              '@',           '%',        '`',      0xE1,          0xFF,           0x7F};
// None of these may answer the question or move its highlight, since question_keys() does not
// count them in its selection.
const KeyCode QUESTION_NOISE[] = {KEY_UP, KEY_DOWN, KEY_F1, 'x', 'A', '1', KEY_BACKSPACE, KEY_PGUP};

class Session : public EditorFixture {
protected:
    KeyCode pick(const KeyCode* keys, size_t count) { return keys[rng() % count]; }
    template <size_t N>
    KeyCode pick(const KeyCode (&keys)[N]) {
        return pick(keys, N);
    }
    void key(KeyCode k) {
        console.push_keycode(k);
        ++keys_used;
    }

    // An entry field's keys; true when they end with Enter.
    bool field_keys() {
        const int count = static_cast<int>(rng() % 25);
        for (int i = 0; i < count; ++i) {
            // One key in three edits or is unusual; the rest are half digits and half printable
            // ASCII, 0x20 to 0x7E.
            if (rng() % 3 == 0)
                key(pick(FIELD_KEYS));
            else
                key(static_cast<KeyCode>(rng() % 2 ? '0' + rng() % 10 : 0x20 + rng() % 0x5F));
        }
        const bool accept = rng() % 5 < 3;
        key(accept ? KEY_ENTER : KEY_ESC);
        return accept;
    }

    // The exit question's keys, always ending on CANCEL.
    void question_keys() {
        // Mirrors the editor's highlight, which starts at 0 and has CANCEL at 2. Left adds 2
        // modulo 3, so from 0 it wraps to 2.
        int selection = 0;
        const int count = static_cast<int>(rng() % 6);
        for (int i = 0; i < count; ++i) {
            switch (rng() % 4) {
            case 0:
                key(KEY_LEFT);
                selection = (selection + 2) % 3;
                break;
            case 1:
                key(KEY_RIGHT);
                selection = (selection + 1) % 3;
                break;
            case 2:
                key(KEY_TAB);
                selection = (selection + 1) % 3;
                break;
            default: key(pick(QUESTION_NOISE)); break;
            }
        }
        const KeyCode cancels[] = {'c', 'C', KEY_ESC};
        // Enter and Space take the highlighted choice, so they are used only on CANCEL; elsewhere
        // they could end the session.
        if (selection == 2 && rng() % 2)
            key(rng() % 2 ? KEY_ENTER : ' ');
        else
            key(pick(cancels));
    }

    // A failed ASSERT returns only from this helper, so the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void expect_boxes_closed() {
        for (PopupBox* b : {&state.name_box, &state.number_box, &state.exit_box, &state.weapon_box, &state.saying_box,
                            &state.help_box})
            ASSERT_FALSE(box_is_open(b)) << "before key " << keys_used;
    }

    // The fixed seed makes a failure repeatable. One more or one fewer draw anywhere changes all
    // the keys after it.
    std::mt19937 rng{20240607};
    int keys_used = 0;
    EditorState state;
};

Bytes session_image() {
    Bytes t = sample_image();
    put_number(t, 0, GOLD_AT, -123456);
    put_number(t, 1, STRENGTH_AT, INT32_MIN);
    put_text(t, 2, NAME_AT, std::string(58, 'N'));
    put_text(t, 3, SAYING_AT, std::string(99, 's'));
    // 63 characters, over the one-row limit of 51: the highest blank from 35 to 51 is at 48, so
    // the rows start at 0 and 49.
    put_text(t, 4, SAYING_AT, "A long saying of some words that will split over two rows of it");
    // A length byte far beyond the 60 characters the field can hold.
    t[byte_at(5, WEAPON_AT)] = 255;
    return t;
}

TEST_F(Session, RandomKeysNeverBreakTheEditorAndSaveOnlyAcceptedEdits) {
    const Bytes loaded = session_image();
    write_file(loaded);
    ASSERT_EQ(start_editor(&state, {}), EDITOR_RUNNING);
    std::set<std::pair<int, int>> touched;  // (record, command key - '1')

    while (keys_used < KEY_BUDGET) {
        ASSERT_NO_FATAL_FAILURE(expect_boxes_closed());
        const int index = enemy_file_record_index(state.level, state.monster);
        ASSERT_LT(index, ENEMY_RECORD_COUNT);
        // Level 11 has no monster above 9, which the index check alone might not catch.
        ASSERT_FALSE(state.monster > 9 && state.level == 11);
        const EnemyTable before = state.table;
        const bool was_modified = state.modified;

        while (rng() % 4 == 0) key(pick(NOISE_KEYS));  // dropped by the main screen
        int command = -1;
        bool accepted = false;
        switch (rng() % 10) {
        case 0:
        case 1:
        case 2: {
            command = static_cast<int>(rng() % 7);
            key(static_cast<KeyCode>('1' + command));
            accepted = field_keys();
            break;
        }
        case 3:
            // With nothing modified, Esc leaves without a question, so this case then falls
            // through to an ordinary main-screen key.
            if (state.modified) {
                key(KEY_ESC);
                question_keys();
                break;
            }
            [[fallthrough]];
        default: key(pick(MAIN_KEYS)); break;
        }
        editor_step(&state);

        ASSERT_FALSE(editor_leaving(state));
        // Keys left over would mean that the editor ended the field or the question earlier than
        // the generator assumed.
        ASSERT_EQ(console.keys_left(), 0u) << "before key " << keys_used;
        // Enter counts as an edit even when the value stays the same, and a cancelled field never
        // clears the flag.
        ASSERT_EQ(state.modified, was_modified || accepted);
        if (accepted) touched.insert({index, command});
        // Only the field an accepted edit touched may differ from before the step.
        for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
            for (int i = 0; i < ENEMY_RECORD_SIZE; ++i) {
                if (before[r].bytes[i] == state.table[r].bytes[i]) continue;
                ASSERT_TRUE(accepted && r == index);
                const FieldBytes f = FIELD_FOR_COMMAND[command];
                ASSERT_TRUE(i >= f.offset && i < f.offset + f.size) << "record " << r << " byte " << i;
            }
    }

    // Without an accepted edit Esc would skip the question, so the name is accepted as it stands.
    if (!state.modified) {
        key('1');
        key(KEY_ENTER);
        touched.insert({enemy_file_record_index(state.level, state.monster), 0});
        editor_step(&state);
    }
    key(KEY_ESC);
    key('Y');
    editor_step(&state);
    ASSERT_EQ(state.exit_answer, ExitAnswer::save);
    EXPECT_EQ(editor_finish(&state), EXIT_NORMAL);

    // Untouched fields keep their loaded bytes; texts within their limit gained a terminator
    // after their last character.
    const std::vector<uint8_t> saved = read_file();
    ASSERT_EQ(saved.size(), loaded.size());
    const FieldBytes texts[] = {FIELD_FOR_COMMAND[0], FIELD_FOR_COMMAND[3], FIELD_FOR_COMMAND[6]};
    // In the order of `texts`. The 63-character saying may gain a zero at its offset plus 64; the
    // 58-character name is over 51, so unless edited it must stay byte for byte.
    const int limits[] = {51, 51, 85};
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r) {
        for (int i = 0; i < ENEMY_RECORD_SIZE; ++i) {
            const size_t at = static_cast<size_t>(r * ENEMY_RECORD_SIZE + i);
            if (saved[at] == loaded[at]) continue;
            bool allowed = false;
            for (int c = 0; c < 7; ++c) {
                const FieldBytes f = FIELD_FOR_COMMAND[c];
                if (touched.contains({r, c}) && i >= f.offset && i < f.offset + f.size) allowed = true;
            }
            for (int t = 0; t < 3; ++t) {
                const int length = loaded[static_cast<size_t>(r * ENEMY_RECORD_SIZE + texts[t].offset)];
                if (length <= limits[t] && i == texts[t].offset + 1 + length && saved[at] == 0) allowed = true;
            }
            ASSERT_TRUE(allowed) << "record " << r << " byte " << i;
        }
    }
    // Guards against a session that passes because it hardly edited anything.
    EXPECT_GT(touched.size(), 10u);
}

}  // namespace
}  // namespace editor_test
