// The terminal the picture is shown on: taken over in raw mode on the alternate screen with
// the cursor hidden and mouse clicks reported, and given back exactly as it was found on
// every way out — normal end, error, or a signal.
#pragma once
#include <string>
#include <string_view>

namespace picview {

// Every byte to fd, retrying after signals; gives up when the terminal is gone. Safe in a
// signal handler.
void WriteAll(int fd, std::string_view bytes);

class Terminal {
 public:
  // Opens the terminal: standard input and output when both are one, else /dev/tty.
  // False with a reason in *error when there is none.
  bool open(std::string* error);
  // Raw mode, alternate screen, cursor hidden, mouse clicks reported. Signals that end the
  // program restore the terminal first; a suspend restores it and resumes with redraw().
  void take_over();
  // Idempotent; also used from the signal handlers.
  void give_back();

  void write(std::string_view bytes) const;
  int input_fd() const { return in_; }
  int output_fd() const { return out_; }
  // Size in cells and, when the terminal reports it, in pixels (0 when unknown).
  void size(int* cols, int* rows, int* px_w, int* px_h) const;

  enum class Event { Key, Click, Redraw, Lost };
  // Waits for a key, a mouse button press, or a reason to draw again (resize, resume).
  Event wait();

  // Graphics left behind by the kitty protocol must be deleted before leaving the screen.
  void set_kitty_images(bool on);

 private:
  int in_ = -1, out_ = -1;
};

}  // namespace picview
