// Colour-markup printing. "@BF@" sets background B and foreground F (0-9, A-F, upper case);
// a grave accent and one of 1-9 0 ! @ # $ % sets colour 1-15 on black. Every print returns the
// attribute to what it was when the print began.
#pragma once

#include <cstdint>
#include <string>

#include "screen/text_screen.h"

// Formats into the screen's format buffer (cut at 999 characters), then prints with markup.
void markup_printf(TextScreen* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Prints a text that comes from data (a record's name, say): its colour codes take effect, and
// every other byte, newline and backspace included, shows as its glyph in one cell, so a text
// can never move the output off its place.
void markup_print_data(TextScreen* s, const char* text);
// Prints a plain string: newline, backspace and scrolling, no markup.
void screen_print(TextScreen* s, const char* string);
uint16_t markup_visible_length(const char* string);
// What a markup print shows of `string`, one character a cell: its text without the colour codes.
std::string markup_visible_text(const char* string);
// "\n■ ERROR #0010: message..." (or the short form for an empty message).
void markup_error_line(TextScreen* s, const char* message, int16_t number);
// Prints the text (or the default prompt), waits for a key, erases the prompt; returns the key.
uint16_t markup_press_enter(TextScreen* s, const char* text);
