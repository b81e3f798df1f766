// The emulated PC: video memory, cursor, keyboard buffer, mouse driver and the console
// device, over a host that shows the screen and supplies time and input.
#pragma once
#include <cstdint>
#include <stdexcept>

#include "platform/ansi_device.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace pc {

// The hardware cursor, shared by console output and standard output. 0-based.
struct Cursor {
  int col = 0;
  int row = 0;
  bool visible = true;
};

// Thrown out of a wait by the host when the run must end at once (Ctrl+C, the terminal went
// away).
struct RunAborted : std::runtime_error {
  int status;
  RunAborted(const char* why, int st) : std::runtime_error(why), status(st) {}
};

class Machine {
 public:
  Machine();

  VideoMemory video;
  Keyboard keyboard;
  MouseDriver mouse;
  AnsiDevice ansi;

  const Cursor& cursor() const { return cursor_; }
  void set_cursor(int col, int row);
  void set_cursor_visible(bool on);

  // A BIOS mode set: clears the screen, homes and shows the cursor.
  void set_mode(int mode);

  Host& host() { return *host_; }
  // The host from now on; nullptr attaches the null host (real time, nothing shown, no input).
  void attach(Host* h);

  // Power-on state of every device; the host stays attached.
  void power_on();

  // Anything the screen shows changed since the last present (cells, cursor, pointer).
  uint64_t change_generation() const {
    return video.generation() + cursor_gen_ + mouse.generation();
  }

  // --- Waiting, as the run-time library's services wait. ---
  // Non-blocking key test: takes in host input; presents while output changes (at most once a
  // frame) and, when nothing changed since the last poll, idles briefly in the host's wait.
  bool poll_key();
  // Blocking key read: presents, then waits for a key.
  Key wait_key();
  // Millisecond pause: presents first, then waits, taking in input meanwhile.
  void sleep_ms(int ms);
  // Present now.
  void present();

 private:
  void present_polled();

  Host* host_ = nullptr;
  Cursor cursor_;
  uint64_t cursor_gen_ = 0;
  uint64_t presented_gen_ = ~0ull;
  uint64_t polled_activity_ = ~0ull;  // output activity seen at the last poll
  uint64_t last_present_us_ = 0;  // the last frame a poll showed
  uint64_t idle_since_us_ = 0;  // when the polls started finding nothing to do; 0: busy
  uint64_t polled_mouse_ = 0;   // the mouse's input generation at the last poll
};

// The one PC the program runs on.
Machine& machine();

// How long an idle poll may sleep in the host's wait, and the shortest time between frames
// while output keeps changing. Input ends the wait at once. The program sees time pass only
// through its own delays, so a poll loop that has drawn nothing for kIdleBackoffUs can change
// only by input: from then on it waits for input alone and a waiting magazine never wakes for
// nothing (each wake costs tens of microseconds; half a millisecond in the page, where a wake
// is a task and an unwind). The hosts keep their own deadlines (the Esc wait, blink) inside
// the wait itself.
inline constexpr int64_t kIdlePollUs = 50'000;
inline constexpr int64_t kIdleBackoffUs = 500'000;
inline constexpr int64_t kFrameUs = 16'000;

}  // namespace pc
