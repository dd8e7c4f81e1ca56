// The notice shown instead of the screen while the terminal is smaller than 80x25.
#pragma once

#include <string>
#include <vector>

// A clear screen saying the size needed and the size found, and that keys typed meanwhile are
// ignored (the console drops them: they would act unseen). Each paragraph is wrapped at word
// ends to the width (a word longer than a row is cut), and the rows that do not fit are left.
std::string size_notice(int rows, int columns);

// The notice's text wrapped to `columns`, one string per row (all of them, however many).
std::vector<std::string> size_notice_lines(int rows, int columns);
