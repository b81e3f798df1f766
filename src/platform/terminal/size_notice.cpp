#include "platform/terminal/size_notice.h"

#include <algorithm>
#include <cstdio>

namespace pc {

std::string SizeNoticeText(int min_cols, int min_rows, int cols, int rows) {
  char text[320];
  std::snprintf(text, sizeof text,
                "DUSKHARBOR needs a terminal of at least %dx%d (this one is %dx%d). Make the "
                "window at least %dx%d: drag its corner or maximise it, or choose a smaller "
                "font (Ctrl+minus in most terminals); in tmux or screen, give this pane the "
                "whole window.",
                min_cols, min_rows, cols, rows, min_cols, min_rows);
  return text;
}

std::vector<std::string> WrapWords(std::string_view text, int width) {
  const size_t w = static_cast<size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(i, end - i);
    i = end;
    if (!line.empty() && line.size() + 1 + word.size() <= w) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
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
