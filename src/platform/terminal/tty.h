// The terminal device: which descriptors, its saved and raw modes, its size, and writing to it.
// The magazine and the picture viewer it starts both take their terminal through this.
#pragma once
#include <termios.h>

#include <cstddef>

namespace pc {

// Writes everything to fd: partial writes and EINTR retried, a descriptor someone made
// non-blocking waited on. False when the terminal is gone.
bool WriteAll(int fd, const char* data, size_t n);

class Tty {
 public:
  Tty() = default;
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  // Standard input and output when both are terminals, else /dev/tty. Saves the terminal's
  // modes. False when there is no terminal.
  bool open();

  int in_fd() const { return in_; }
  int out_fd() const { return out_; }
  const termios& saved() const { return saved_; }

  // The saved modes with cfmakeraw's changes (ISIG off too: Ctrl+C and Ctrl+Z arrive as
  // bytes), VMIN 1, VTIME 0, applied at once so keys typed ahead are kept. False when the
  // terminal did not take them all; the saved modes are put back then, as far as it lets us.
  bool make_raw();
  // The saved modes back; TCSADRAIN lets queued output reach the terminal first. Safe to run
  // again. False when the terminal did not take them all (it is usually gone then).
  bool restore_modes(int when);

  // Columns and rows; falls back to COLUMNS/LINES, then 80x25.
  void size(int& cols, int& rows) const;
  // The window in pixels, when the terminal reports it; 0x0 when unknown.
  void pixels(int& width, int& height) const;

  // Writes everything (see WriteAll). False when the terminal is gone.
  bool write_all(const char* data, size_t n) { return WriteAll(out_, data, n); }

 private:
  int in_ = -1, out_ = -1;
  bool opened_ = false;  // /dev/tty was opened here and must be closed
  termios saved_{};
};

}  // namespace pc
