// The terminal the picture is shown on: taken over in raw mode on the alternate screen with
// the cursor hidden and mouse clicks reported, and given back exactly as it was found on
// every way out — normal end, error, or a signal. The device, the raw modes, the emergency
// restore, the signals and the suspend are the magazine's own terminal library.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/tty.h"
#include "reader_input.h"

namespace picview {

class Terminal {
 public:
  Terminal() = default;
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Opens the terminal: standard input and output when both are one, else /dev/tty.
  // False with a reason in *error when there is none.
  bool open(std::string* error);
  // Raw mode, alternate screen, cursor hidden, mouse clicks reported. Signals that end the
  // program restore the terminal first; a suspend gives it back and wait() takes it again on
  // resume, asking for a redraw.
  void take_over();
  // Idempotent. Once begun, finished before any fatal signal is acted on.
  void give_back();

  void write(std::string_view bytes);
  int input_fd() const { return tty_.in_fd(); }
  int output_fd() const { return tty_.out_fd(); }
  // Size in cells and, when the terminal reports it, in pixels (0 when unknown).
  void size(int* cols, int* rows, int* px_w, int* px_h) const;

  enum class Event { Key, Click, Redraw, Resized, Due, Lost };
  // Waits for a key or a mouse button press read through input, or a reason to draw again:
  // Redraw after a resume (draw now), Resized when the window changed size (the caller paces
  // those), Due once NowUs() reaches due_us. Lost: the terminal is gone, or it is no longer
  // ours to take back.
  Event wait(ReaderInput& input, uint64_t due_us = UINT64_MAX);

  // Holds window-size changes back (SIGWINCH blocked: a storm of them does not wake the
  // viewer), or lets them in again, the one that came meanwhile first.
  void hold_resizes(bool on);

  // Graphics left behind by the kitty protocol must be deleted before leaving the screen.
  void set_kitty_images(bool on);

 private:
  void enter();
  void leave(int when);
  std::string teardown() const;
  // After a stop: once in the foreground again, takes the terminal back; false when it is no
  // longer ours (the program that started us is gone).
  bool resume();
  bool parent_gone() const;

  pc::Tty tty_;
  pc::guard::WakePipe wake_;  // the signals' pipe: wakes the input wait
  pid_t parent_ = 0;        // the process that started us, at take-over
  bool kitty_ = false;
  bool installed_ = false;  // the guard's handlers are ours
  bool active_ = false;     // the terminal is in our modes
};

}  // namespace picview
