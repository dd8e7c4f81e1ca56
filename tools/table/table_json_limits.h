// How much of a JSON document the import reads: far more than an export of the table (an
// array of 131 objects of 10 keys, 1442 values, 2 levels deep) or a hand edit of one makes,
// and little enough that no document under the 16 MiB input cap can make the parser build a
// gigabyte of values (8 MiB of '[' would, one array each, before any check could see them).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Levels of nesting. The table takes 2; 3 is where the usual mistakes show (an export wrapped
// in an object, a cell given as an array or object), and 4 lets such a cell hold arrays or
// objects of its own and still be named in full by its message ("strength must be a whole
// number, not {...}"). Deeper is no edit of an export, and is refused by its place alone.
inline constexpr int JSON_DEPTH_LIMIT = 4;
// Values of any array (the array of records may be wrapped in an object by mistake): a file
// with every record a few times over still gets a message for each row; one with far more is
// not an export.
inline constexpr int JSON_ELEMENT_LIMIT = 1000;
// Keys of any object: a record has 10.
inline constexpr int JSON_KEY_LIMIT = 100;
// Values in the whole document (scalars, arrays and objects): what bounds the memory once the
// counts above are kept, as arrays inside arrays multiply them.
inline constexpr int JSON_VALUE_LIMIT = 200000;

// Where in the text a byte is, as the parser's messages say it: lines counted by LF, columns
// in bytes from 1.
struct JsonPlace {
    size_t offset = 0;
    int line = 1;
    int column = 1;
};

// The first '[' or '{' of the text's first value that opens a level past `limit`, found by a
// scan of O(1) memory that skips strings (and the quotes escaped in them); nullopt when none
// does. The scan stops where the first value ends, or where it cannot be one (a scalar, a
// stray closing bracket): the parser stops there too, with its own message.
std::optional<JsonPlace> table_json_too_deep(std::string_view text, int limit);
