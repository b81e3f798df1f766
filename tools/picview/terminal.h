// The terminal the picture is shown on: the magazine's terminal session (pc::TerminalSession)
// with the viewer's modes — the alternate screen with the cursor hidden and mouse clicks
// reported — and what only the viewer does: resizes held back between paced frames, kitty
// images deleted on the way out, the hand-back to the magazine that keeps the screen black, and
// never taking the terminal again once the program that started it is gone.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_session.h"
#include "reader_input.h"

namespace picview {

class Terminal {
 public:
  Terminal() = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Opens the terminal: standard input and output when both are one, else /dev/tty.
  // False with a reason in *error when there is none.
  bool open(std::string* error);
  // Raw mode, alternate screen, cursor hidden, mouse clicks reported. Signals that end the
  // program restore the terminal first; a suspend gives it back and wait() takes it again on
  // resume, asking for a redraw. False when the terminal refused raw mode (keys could not be
  // read): nothing changed.
  bool take_over();
  // Idempotent. Once begun, finished before any fatal signal is acted on.
  void give_back();

  void write(std::string_view bytes) { session_.write(bytes); }
  int input_fd() const { return session_.in_fd(); }
  int output_fd() const { return session_.out_fd(); }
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
  void set_sequences();
  // After a stop: once in the foreground again, takes the terminal back; false when it is no
  // longer ours (the program that started us is gone) or refuses raw mode.
  bool resume();
  bool parent_gone() const;

  pc::TerminalSession session_;
  pid_t parent_ = 0;  // the process that started us, at take-over
  bool kitty_ = false;
};

}  // namespace picview
