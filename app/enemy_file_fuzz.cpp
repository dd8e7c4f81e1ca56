// Fuzz target for the data file loader: any bytes as VENEMY.DAT, loaded as at start-up, every
// text copied as the screen copies it, then saved again. The sanitizers catch a read or write
// outside a record, a copy or the table; the checks below catch a load that accepts a short
// file, terminators that change what a length byte covers, a copy longer than its limit and a
// save that does not give back the file it read.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/enemy_file.h"
#include "screen/pc/headless_console.h"
#include "screen/pc/machine.h"
#include "screen/text_screen.h"

namespace {

// A scratch directory, removed again when the fuzzer exits.
struct ScratchDirectory {
    ScratchDirectory() {
        if (mkdtemp(path) == nullptr) std::abort();
    }
    ~ScratchDirectory() {
        const std::string file = std::string(path) + "/" + ENEMY_FILE_NAME;
        unlink(file.c_str());
        rmdir(path);
    }
    char path[40] = "/tmp/vesk-enemy-file-fuzz-XXXXXX";
};

// The emulated PC and the global screen for the error lines, and the scratch directory.
const char* set_up_once() {
    static HeadlessConsole console;
    static const bool ready = [] {
        pc_machine_start(&console);
        screen_construct(&g_screen);
        return true;
    }();
    static ScratchDirectory scratch;
    (void)ready;
    return scratch.path;
}

// Each input runs in the scratch directory; the fuzzer's own relative paths (its corpus) keep
// meaning what they meant once it returns.
struct InScratchDirectory {
    explicit InScratchDirectory(const char* dir) : back(open(".", O_RDONLY | O_DIRECTORY)) {
        if (back < 0 || chdir(dir) != 0) std::abort();
    }
    ~InScratchDirectory() {
        if (fchdir(back) != 0) std::abort();
        close(back);
    }
    int back;
};

std::vector<uint8_t> file_bytes() {
    std::ifstream in(ENEMY_FILE_NAME, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

constexpr EnemyTextField TEXT_FIELDS[] = {EnemyTextField::name, EnemyTextField::weapon,
                                          EnemyTextField::death_saying};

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const InScratchDirectory scratch(set_up_once());
    {
        std::ofstream out(ENEMY_FILE_NAME, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto table = std::make_unique<EnemyTable>();
    FILE* file = enemy_file_open();
    if (file == nullptr) std::abort();
    const bool loaded = enemy_file_read_table(file, table.get());
    if (loaded != (size >= static_cast<size_t>(ENEMY_FILE_BYTES))) std::abort();
    if (!loaded) return 0;

    enemy_file_terminate_texts(table.get());
    for (int r = 0; r < ENEMY_RECORD_COUNT; ++r)
        check_record((*table)[static_cast<size_t>(r)], data + r * ENEMY_RECORD_SIZE);

    if (!enemy_file_save(table.get())) std::abort();
    const std::vector<uint8_t> saved = file_bytes();
    if (saved.size() != size) std::abort();
    if (std::memcmp(saved.data(), table->data(), ENEMY_FILE_BYTES) != 0) std::abort();
    if (std::memcmp(saved.data() + ENEMY_FILE_BYTES, data + ENEMY_FILE_BYTES, size - ENEMY_FILE_BYTES) != 0)
        std::abort();
    return 0;
}
