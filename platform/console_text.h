// A program's text for a person, on standard output or standard error. On a Windows console it
// goes as the characters it holds (UTF-16, WriteConsoleW), so that every line shows as written
// whatever code page the console has, and the console's state is left alone; everywhere else
// (POSIX, and a pipe or a file on Windows) as its UTF-8 bytes, unchanged.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

// Writes all of `utf8` to `stream` (stdout or stderr); false when not all of it went. On a
// console each line ends in CR LF, as a text-mode stream would end it.
bool platform_write_text(FILE* stream, std::string_view utf8);

// Whether `stream` is a console that takes characters rather than bytes: a Windows console.
// Never on POSIX, where a terminal takes the UTF-8 bytes.
bool platform_stream_is_console(FILE* stream);

// The length of the longest start of `utf8` that does not end inside a character: what may go
// out now, while the bytes after it wait for those that complete their character.
size_t utf8_whole_characters_length(std::string_view utf8);

// A stream buffer that hands its text to platform_write_text a line at a time (and at each
// flush), never cutting a character in two.
class ConsoleTextBuffer final : public std::streambuf {
public:
    explicit ConsoleTextBuffer(FILE* stream) : stream_(stream) {}
    ~ConsoleTextBuffer() override;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;
    int sync() override;

private:
    // Sends the whole lines held, or with `everything` all the whole characters: false when
    // they did not go.
    bool send(bool everything);

    FILE* stream_;
    std::string held_;
};

// An output stream for `file`: through its console's characters where it is a console, else
// `standard` itself (std::cout for stdout), which writes the bytes.
class ConsoleTextStream {
public:
    ConsoleTextStream(FILE* file, std::ostream& standard);
    std::ostream& stream() { return console_ ? *console_ : standard_; }

private:
    std::ostream& standard_;
    std::unique_ptr<ConsoleTextBuffer> buffer_;
    std::unique_ptr<std::ostream> console_;
};
