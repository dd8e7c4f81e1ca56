// The notice shown instead of the screen while the terminal is smaller than 80x25.
#pragma once

#include <string>
#include <vector>

// What the notice says of leaving: nothing (the program has not said), that Esc leaves (nothing
// would be lost), or that the window must grow to answer the save question first (Esc was
// pressed with unsaved changes).
enum class NoticeHint { plain, can_leave, grow_to_answer };

// A clear screen saying the size needed and the size found, and that keys typed meanwhile are
// ignored (the console drops them: they would act unseen), but for Esc where `hint` says so.
std::string size_notice(int rows, int columns, NoticeHint hint = NoticeHint::plain);

// The notice's rows. Each paragraph is wrapped at word ends to `columns` (a word longer than a
// row is cut); where the rows cannot hold them all, whole paragraphs are left out, the sizes
// needed and found kept longest.
std::vector<std::string> size_notice_lines(int rows, int columns, NoticeHint hint = NoticeHint::plain);
