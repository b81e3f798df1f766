// What the emulated PC needs from the machine it runs on: time, showing the screen, input,
// running another program. The terminal, browser and headless test backends implement it.
#pragma once
#include <cstdint>

namespace pc {

// What run_program returns when the program cannot be run at all.
inline constexpr int kCannotRun = -1;
// Added to the signal number when the program was killed by a signal, as shells report it;
// never -1, so a caller that only looks for kCannotRun treats it as an ended program.
inline constexpr int kSignalStatusBase = 128;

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

  // Runs the program file `path` (a bare name is a file in the current directory; the command
  // path is never searched) with argv (argv[0] the program's name, null-terminated) and waits
  // for it. Returns its exit status (0..255), kSignalStatusBase + signal when a signal killed
  // it, or kCannotRun when it cannot be run. The default host can run nothing.
  virtual int run_program(const char* path, const char* const argv[]) { return kCannotRun; }

  // Bytes of memory a newly started program could have now, clamped to 32 bits, as the
  // machine under the host tells it; 0 from a host that cannot tell.
  virtual uint32_t free_memory_bytes() { return 0; }
};

}  // namespace pc
