/*
 * Writes and reads whole files in binary, so bytes stay exact; a failed write throws, while a file
 * that cannot be opened reads as empty.
 */
#include "tests/e2e/file_bytes.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
