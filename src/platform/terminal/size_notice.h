// What a terminal smaller than the PC's screen shows instead of it: what is wrong and what to
// do about it, broken into lines of the terminal's width at word boundaries.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Where the reader makes the window larger, as far as the terminal can be known.
enum class NoticeHint : uint8_t {
  kGeneral,  // a window and a font: Ctrl+minus in most terminals
  kKitty,    // kitty makes its font smaller with Ctrl+Shift+minus
  kPane,     // a tmux or GNU screen pane: its window is shared with others
};

// From the environment: a multiplexer's pane first (its size is not the window's), then
// kitty (TERM=xterm-kitty, or KITTY_WINDOW_ID in its shells), else the general hint.
NoticeHint NoticeHintFor(const char* term, const char* tmux, const char* sty,
                         const char* kitty_window_id);

// The notice for a window of cols x rows; min_cols x min_rows is the least that works,
// best_rows the height that shows the whole screen.
std::string SizeNoticeText(int min_cols, int min_rows, int best_rows, int cols, int rows,
                           NoticeHint hint);

// Lines of at most width bytes (ASCII text), broken at spaces; a word longer than a line is
// cut.
std::vector<std::string> WrapWords(std::string_view text, int width);

}  // namespace pc
