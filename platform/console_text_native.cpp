// What POSIX and Windows share of console text: the UTF-8 character boundary, the stream
// buffer and the stream (console_text.h). The writing itself is console_text_posix.cpp's and
// console_text_windows.cpp's.
#include "platform/console_text.h"

#include <cstdint>

namespace {

// How many bytes the character that `lead` begins takes; 1 for a byte that begins none (a
// continuation byte or an invalid one), which goes out as it is.
size_t character_length(uint8_t lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t utf8_whole_characters_length(std::string_view utf8) {
    // Only the last three bytes can belong to a character still to be completed.
    const size_t size = utf8.size();
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const uint8_t byte = static_cast<uint8_t>(utf8[size - back]);
        if (is_continuation(byte)) continue;
        return character_length(byte) > back ? size - back : size;
    }
    return size;
}

ConsoleTextBuffer::~ConsoleTextBuffer() { send(true); }

ConsoleTextBuffer::int_type ConsoleTextBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    held_ += ch;
    if (ch == '\n' && !send(false)) return traits_type::eof();
    return c;
}

std::streamsize ConsoleTextBuffer::xsputn(const char* s, std::streamsize count) {
    held_.append(s, static_cast<size_t>(count));
    if (std::string_view(s, static_cast<size_t>(count)).find('\n') != std::string_view::npos && !send(false)) return 0;
    return count;
}

int ConsoleTextBuffer::sync() { return send(true) ? 0 : -1; }

bool ConsoleTextBuffer::send(bool everything) {
    const size_t line_end = held_.rfind('\n');
    size_t length =
        everything ? utf8_whole_characters_length(held_) : (line_end == std::string::npos ? 0 : line_end + 1);
    if (length == 0) return true;
    const bool sent = platform_write_text(stream_, std::string_view(held_).substr(0, length));
    held_.erase(0, length);
    return sent;
}

ConsoleTextStream::ConsoleTextStream(FILE* file, std::ostream& standard) : standard_(standard) {
    if (!platform_stream_is_console(file)) return;
    buffer_ = std::make_unique<ConsoleTextBuffer>(file);
    console_ = std::make_unique<std::ostream>(buffer_.get());
    if (standard.flags() & std::ios::unitbuf) console_->setf(std::ios::unitbuf);  // as std::cerr
}
