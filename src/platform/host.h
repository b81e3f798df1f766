// What the emulated PC needs from the machine it runs on: time, showing the screen,
// input. The terminal backend and the headless test backend implement it.
#pragma once
#include <cstdint>

namespace pc {

// Why the program waits; the headless backend treats an idle poll with an exhausted
// script as the end of the test.
enum class WaitKind { Delay, Idle, Key };

class Host {
 public:
  virtual ~Host() = default;

  // Monotonic time in microseconds.
  virtual uint64_t now_us() = 0;
  uint64_t now_ms() { return now_us() / 1000; }

  // Show the PC's screen (video memory, cursor, mouse pointer) as it is now.
  virtual void present() = 0;

  // Decode whatever input has arrived into the PC's keyboard buffer and mouse driver,
  // waiting up to timeout_us (negative: until input arrives) when there is none.
  virtual void wait_input(int64_t timeout_us, WaitKind kind) = 0;

  virtual void beep() {}

  // Hand the terminal to a child program in the state such programs expect, and take it back
  // with a full repaint afterwards.
  virtual void release_terminal() {}
  virtual void reclaim_terminal() {}
};

}  // namespace pc
