// ncursesw as a peer of the presenter: told a screen of 80x25 cells, it updates a terminal it
// believes is an xterm-256color, and hands back the bytes it wrote. Kept apart from the rest
// of the benchmark because curses' macros clash with ordinary names.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace peers {

// A cell: its character and DOS colours (foreground 0-15, background 0-7).
struct Cell {
  char32_t ch;
  uint8_t fg, bg;
};

class CursesPeer {
 public:
  static constexpr int kCols = 80, kRows = 25;

  // newterm("xterm-256color") writing into a pipe, the 16 DOS colours as 128 pairs, scroll
  // regions and line/character insert and delete allowed.
  CursesPeer();
  ~CursesPeer();
  CursesPeer(const CursesPeer&) = delete;
  CursesPeer& operator=(const CursesPeer&) = delete;

  // What ncurses wrote while starting (not a frame).
  const std::string& setup() const { return setup_; }

  // One frame: kRows * kCols cells, the cursor; one doupdate. `full` forgets what the terminal
  // shows first (clearok), as after a resize. Returns the bytes written.
  const std::string& frame(const Cell* cells, int cursor_col, int cursor_row, bool cursor_shown,
                           bool full);

 private:
  void drain(std::string& into);

  int read_fd_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  void* screen_ = nullptr;
  std::string setup_, bytes_;
};

}  // namespace peers
