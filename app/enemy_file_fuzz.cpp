// Fuzz target for the data file loader: any bytes as VENEMY.DAT, loaded as at start-up, every
// text copied as the screen copies it, the main screen drawn for some of the records, then
// saved again. The sanitizers catch a read or write outside a record, a copy, the table or the
// screen; the checks below catch a load that accepts a short file, terminators that change what
// a length byte covers, a copy longer than its limit, a drawing that changes a record or does
// not end with the position line, and a save that does not give back the file it read.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/main_screen.h"
#include "app/navigation.h"
#include "app/saying_split.h"
#include "data/enemy_file.h"
#include "pc/machine.h"
#include "screen/pc_session.h"
#include "screen/text_screen.h"
#include "testing/headless_console.h"
#include "testing/temp_dir.h"

namespace {

// The emulated PC and the global screen for the main screen.
HeadlessConsole& console() {
    static HeadlessConsole headless;
    static const PcSession session(&headless);  // for the fuzzer's whole run
    return headless;
}

// A scratch directory, removed again when the fuzzer exits.
const std::string& scratch_path() {
    static const TempDir scratch("enemy-file-fuzz");
    return scratch.path();
}

std::vector<uint8_t> file_bytes() {
    std::ifstream in(ENEMY_FILE_NAME, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

constexpr EnemyTextField TEXT_FIELDS[] = {EnemyTextField::name, EnemyTextField::weapon, EnemyTextField::death_saying};

// Every byte of a text's area that its length covers is as the file had it.
void check_record(const EnemyRecord& loaded, const uint8_t* file) {
    for (EnemyTextField field : TEXT_FIELDS) {
        const EnemyTextLayout layout = enemy_text_layout(field);
        const int length = enemy_text_length(loaded, field);
        if (length != file[layout.offset]) std::abort();
        const int covered = std::min(layout.capacity, length);
        if (std::memcmp(loaded.bytes.data() + layout.offset + 1, file + layout.offset + 1,
                        static_cast<size_t>(covered)) != 0)
            std::abort();
        char copy[SAYING_TEXT_LIMIT + 1];
        enemy_text_copy(loaded, field, copy);
        if (std::strlen(copy) > static_cast<size_t>(std::min(length, layout.limit))) std::abort();
    }
}

// The records whose main screen is drawn: the first and the last, and those whose texts are
// longer than they show or whose death saying takes two rows (at most a few of them).
std::vector<int> records_to_draw(const EnemyTable& table) {
    std::vector<int> records = {0, ENEMY_RECORD_COUNT - 1};
    constexpr size_t MOST = 8;
    for (int r = 1; r < ENEMY_RECORD_COUNT - 1 && records.size() < MOST; ++r) {
        const EnemyRecord& record = table[static_cast<size_t>(r)];
        bool unusual = enemy_text_length(record, EnemyTextField::death_saying) > SAYING_ONE_ROW_LIMIT;
        for (EnemyTextField field : TEXT_FIELDS)
            unusual = unusual || enemy_text_length(record, field) > enemy_text_layout(field).limit;
        if (unusual) records.push_back(r);
    }
    return records;
}

// The row of the shown page as text.
std::string shown_row(int row) {
    const uint8_t* page = pc_text_page(pc_machine().active_page);
    std::string text;
    for (int column = 0; column < SCREEN_COLUMNS; ++column)
        text.push_back(static_cast<char>(page[2 * (row * SCREEN_COLUMNS + column)]));
    return text;
}

// Draws the main screen of each record as the main loop does; the table stays as loaded, and
// the position line, drawn last, names the record.
void draw_main_screens(const EnemyTable& loaded) {
    static EditorState state;
    editor_set_spfx_text(&state);
    state.table = loaded;
    for (int r : records_to_draw(loaded)) {
        state.level = static_cast<uint8_t>(r / MONSTERS_PER_LEVEL);
        state.monster = static_cast<uint8_t>(r % MONSTERS_PER_LEVEL);
        editor_draw_main_screen(&state);
        if (std::memcmp(state.table.data(), loaded.data(), ENEMY_FILE_BYTES) != 0) std::abort();
        char position[40];
        std::snprintf(position, sizeof position, " [Level #%02d: Monster #%02d] : ", state.level + 1,
                      state.monster + 1);
        if (shown_row(14).compare(0, std::strlen(position), position) != 0) std::abort();
        console().clear_frames();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    console().clear_frames();
    // Each input runs in the scratch directory; the fuzzer's own relative paths (its corpus)
    // keep meaning what they meant once it returns.
    const InDirectory scratch(scratch_path());
    {
        std::ofstream out(ENEMY_FILE_NAME, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto table = std::make_unique<EnemyTable>();
    EnemyFile file;
    if (enemy_file_open(&file).failed()) std::abort();
    const bool loaded = !enemy_file_read_table(&file, table.get()).failed();
    if (loaded != (size >= static_cast<size_t>(ENEMY_FILE_BYTES))) std::abort();
    if (!loaded) return 0;

    enemy_file_terminate_texts(table.get());
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
        check_record((*table)[static_cast<size_t>(r)], data + r * ENEMY_RECORD_SIZE);
    draw_main_screens(*table);

    if (enemy_file_save(&file, table.get()).failed()) std::abort();
    const std::vector<uint8_t> saved = file_bytes();
    if (saved.size() != size) std::abort();
    if (std::memcmp(saved.data(), table->data(), ENEMY_FILE_BYTES) != 0) std::abort();
    if (std::memcmp(saved.data() + ENEMY_FILE_BYTES, data + ENEMY_FILE_BYTES, size - ENEMY_FILE_BYTES) != 0)
        std::abort();
    return 0;
}
