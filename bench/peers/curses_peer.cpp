/*
 * Runs ncursesw against a pipe rather than a terminal. The constructor makes the pipe, starts
 * newterm on its write end with /dev/null as input, defines the colour pairs and keeps the
 * start-up output in setup_. Each frame() call copies the whole screen into stdscr, calls doupdate
 * once, and drains the pipe into bytes_, so it returns exactly what ncurses wrote for that frame.
 */
#include "peers/curses_peer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include "platform/ansi_colours.h"

namespace peers {

CursesPeer::CursesPeer() {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  read_fd_ = fds[0];
  // The read end is non-blocking, so drain stops when the pipe is empty instead of waiting for
  // more output.
  fcntl(read_fd_, F_SETFL, O_NONBLOCK);
  // A 1 MiB pipe holds a whole frame's output. Nothing reads the pipe until doupdate returns, so a
  // full pipe would stall the writes.
  fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
  out_ = fdopen(fds[1], "w");
  in_ = std::fopen("/dev/null", "r");
  // A pipe has no window size, so these variables are what give ncurses an 80x25 screen.
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  SCREEN* scr = newterm("xterm-256color", out_, in_);
  if (!scr) {
    std::fprintf(stderr, "ncurses peer: no terminal description for xterm-256color\n");
    std::exit(1);
  }
  screen_ = scr;
  set_term(scr);
  start_color();
  // Pair 1 + fg * 8 + bg: every DOS foreground on every background, as ANSI colours.
  for (uint8_t fg = 0; fg < 16; ++fg)
    for (uint8_t bg = 0; bg < 8; ++bg)
      init_pair(static_cast<short>(1 + fg * 8 + bg), pc::AnsiOfDos(fg), pc::AnsiOfDos(bg));
  // These calls let doupdate use scrolling and line and character insert or delete.
  idlok(stdscr, TRUE);
  idcok(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  doupdate();
  drain(setup_);
}

CursesPeer::~CursesPeer() {
  endwin();
  delscreen(static_cast<SCREEN*>(screen_));
  std::fclose(out_);
  std::fclose(in_);
  close(read_fd_);
}

const std::string& CursesPeer::frame(const Cell* cells, int cursor_col, int cursor_row,
                                     bool cursor_shown, bool full) {
  for (int row = 0; row < kRows; ++row) {
    cchar_t line[kCols + 1];
    for (int col = 0; col < kCols; ++col) {
      const Cell& c = cells[row * kCols + col];
      const wchar_t wc[2] = {static_cast<wchar_t>(c.ch), 0};
      // This uses the same pair formula as the constructor. A cell's fg must be 0-15 and its bg
      // 0-7 for the pair to exist.
      setcchar(&line[col], wc, A_NORMAL, static_cast<short>(1 + c.fg * 8 + c.bg), nullptr);
    }
    mvwadd_wchnstr(stdscr, row, 0, line, kCols);
  }
  // With clearok on curscr, ncurses forgets what the terminal shows, so this doupdate clears the
  // screen and repaints everything.
  if (full) clearok(curscr, TRUE);
  curs_set(cursor_shown ? 1 : 0);
  if (cursor_shown) wmove(stdscr, cursor_row, cursor_col);
  wnoutrefresh(stdscr);
  doupdate();
  bytes_.clear();
  drain(bytes_);
  return bytes_;
}

void CursesPeer::drain(std::string& into) {
  // ncurses writes through out_'s stdio buffer, so it must be flushed before the read end sees the
  // bytes. The loop ends when read returns 0, or -1 on an empty pipe.
  std::fflush(out_);
  char buf[65536];
  for (ssize_t n; (n = read(read_fd_, buf, sizeof buf)) > 0;)
    into.append(buf, static_cast<size_t>(n));
}

}  // namespace peers
