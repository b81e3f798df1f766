// What a terminal smaller than the PC's screen shows instead of it: what is wrong and what to
// do about it, broken into lines of the terminal's width at word boundaries.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pc {

std::string SizeNoticeText(int min_cols, int min_rows, int cols, int rows);

// Lines of at most width bytes (ASCII text), broken at spaces; a word longer than a line is
// cut.
std::vector<std::string> WrapWords(std::string_view text, int width);

}  // namespace pc
