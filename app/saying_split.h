// How the main screen lays out a death saying: on one row up to 51 characters, else split over
// two rows at a blank. A pure rule on the text, shared by the main screen and the sample maker's
// tests, so it lives apart from anything that draws.
#pragma once

// The first `first_length` characters on one row and, when `second_start` is not negative, the
// characters from there on the next.
struct SayingSplit {
    int first_length;
    int second_start;  // -1: one row only
};
inline constexpr int SAYING_ONE_ROW_LIMIT = 51;

// `length` is the saying's length byte; when it is above SAYING_ONE_ROW_LIMIT, `text` holds at
// least SAYING_ONE_ROW_LIMIT + 1 characters (the split looks at positions 35 to 51 only). The
// highest blank from 35 to 51 splits the saying and is dropped; without one, the saying is cut
// at 51.
constexpr SayingSplit editor_split_saying(const char* text, int length) {
    if (length <= SAYING_ONE_ROW_LIMIT) return {length, -1};
    constexpr int LOWEST_SPLIT = 35;
    int p = SAYING_ONE_ROW_LIMIT;
    while (p >= LOWEST_SPLIT && text[p] != ' ') --p;
    if (p < LOWEST_SPLIT) return {SAYING_ONE_ROW_LIMIT, SAYING_ONE_ROW_LIMIT};
    return {p, p + 1};
}
