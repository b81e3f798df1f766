/*
 * Produces what a too-small terminal shows in place of the screen. NoticeHintFor reads the
 * environment, looking for a multiplexer pane first and then kitty, to pick the advice.
 * SizeNoticeText puts the sizes and that advice into one sentence. WrapWords breaks the sentence
 * into lines no wider than the terminal.
 */
#include "platform/terminal/size_notice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pc {

NoticeHint NoticeHintFor(const char* term, const char* tmux, const char* sty,
                         const char* kitty_window_id) {
  // An empty variable counts the same as an unset one.
  const bool in_tmux = tmux && *tmux, in_screen = sty && *sty;
  // Prefix matches, so TERM values such as "screen-256color" also count as a pane.
  if (in_tmux || in_screen || (term && (std::strncmp(term, "tmux", 4) == 0 ||
                                        std::strncmp(term, "screen", 6) == 0)))
    return NoticeHint::kPane;
  if ((term && std::strcmp(term, "xterm-kitty") == 0) || (kitty_window_id && *kitty_window_id))
    return NoticeHint::kKitty;
  return NoticeHint::kGeneral;
}

std::string SizeNoticeText(int min_cols, int min_rows, int best_rows, int cols, int rows,
                           NoticeHint hint) {
  // What to do, by where the size comes from.
  static constexpr const char* kWhatToDo[] = {
      "Make the window larger: drag its corner or maximise it, or choose a smaller font "
      "(Ctrl+minus in most terminals).",
      "Make the window larger: drag its corner or maximise it, or choose a smaller font "
      "(Ctrl+Shift+minus in kitty).",
      "This pane shares its window: give it the whole window (in tmux Ctrl+B z zooms it, in GNU "
      "screen Ctrl+A Q keeps only it), or make the terminal around it larger.",
  };
  // snprintf cuts anything past 399 characters and still ends the text with a terminator.
  char text[400];
  std::snprintf(text, sizeof text,
                "DUSKHARBOR needs a terminal of at least %dx%d, best %dx%d (this one is %dx%d). %s",
                min_cols, min_rows, min_cols, best_rows, cols, rows,
                kWhatToDo[static_cast<int>(hint)]);
  return text;
}

std::vector<std::string> WrapWords(std::string_view text, int width) {
  // Widths below 1 become 1, so the cutting loop below always makes progress.
  const size_t w = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    // Runs of spaces collapse, and leading or trailing spaces make no empty lines.
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end;
    // At width 10, the line "make the" (8 bytes) cannot take "window": 8 + 1 + 6 = 15, so "window"
    // starts the next line.
    if (!line.empty() && line.size() + 1 + word.size() <= w) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    // At width 4, "abcdefghij" goes out as "abcd" and "efgh", and "ij" starts the next line.
    while (word.size() > w) {
      lines.emplace_back(word.substr(0, w));
      word.remove_prefix(w);
    }
    line = word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace pc
