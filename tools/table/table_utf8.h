// A strict UTF-8 decoder and an encoder: shortest forms only, no surrogates, nothing past
// U+10FFFF, so every text has one spelling.
#pragma once

#include <string>
#include <string_view>

// Decodes the character at `pos`; returns its length in bytes, or 0 when the bytes there are
// not UTF-8 (then `code_point` is left alone). Pre: pos < text.size().
int utf8_decode(std::string_view text, size_t pos, char32_t* code_point);

void utf8_append(std::string* out, char32_t cp);
