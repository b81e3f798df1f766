// Scripted readers: a list of steps (keys to type, then what the screen must show before the
// next step) and a driver that walks one magazine through them without blocking, so one
// thread can drive many magazines at once. Each timed key gives one latency sample: from the
// key's write to the end of the first frame that follows it.
#pragma once
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "magazine_pty.h"

namespace scale {

struct Step {
  std::string_view keys;          // typed when the step starts (may be empty)
  std::string_view has = {};      // the step is done once the screen shows this...
  std::string_view lacks = {};    // ...and no longer shows this
  int quiet_ms = 0;               // or, when set: once output stopped for this long
  bool timed = false;             // a latency sample
  int retry_ms = 0;               // type the keys again when not done after this long
};

// From the start to the main menu: the greeting answered, the intro picture dismissed.
extern const std::vector<Step> kToMainMenu;
// From the main menu (menu 1, first item) round to the same place: menu moves, the long
// article opened, scrolled and left, an art ad shown and dismissed.
extern const std::vector<Step> kReadingSession;
// From the main menu to the end: Esc, the exit picture, the closing screen, the farewell.
extern const std::vector<Step> kToFarewell;

class Reader {
 public:
  Reader(MagazinePty& m, unsigned seed, int think_min_ms, int think_max_ms)
      : m_(m), rng_(seed), think_min_(think_min_ms), think_max_(think_max_ms) {}

  // Starts a script (repeated forever when `loop`).
  void run(const std::vector<Step>* steps, bool loop);
  bool finished() const { return steps_ == nullptr; }
  bool failed() const { return failed_; }
  const char* failure() const { return failure_; }

  // Moves the reader on after output was read or time passed.
  void tick(uint64_t now_ns);
  // When tick wants to be called again at the latest (absent output).
  uint64_t next_tick_ns() const { return wake_ns_; }

  // Latency samples in milliseconds; cleared by the caller when a measurement starts.
  std::vector<double> latencies_ms;
  uint64_t steps_done = 0;

 private:
  void begin_step(uint64_t now);
  bool step_done(const Step& s, uint64_t now) const;

  MagazinePty& m_;
  std::mt19937 rng_;
  int think_min_, think_max_;
  const std::vector<Step>* steps_ = nullptr;
  bool loop_ = false;
  size_t at_ = 0;
  bool waiting_ = false;      // keys typed, waiting for the step to be done
  uint64_t wake_ns_ = 0;      // thinking until then, or the step's retry/timeout
  uint64_t sent_ns_ = 0;
  uint64_t frames_at_send_ = 0, bytes_at_send_ = 0, bytes_seen_ = 0, bytes_at_ns_ = 0;
  bool sampled_ = false;
  bool first_look_ = false;
  bool failed_ = false;
  bool trace_ = false;  // DH_SCALE_TRACE set: every sample on stderr
  const char* failure_ = "";
};

// Runs one reader's script to its end on its own (single magazine); false on a failure.
bool RunAlone(MagazinePty& m, const std::vector<Step>& steps, std::vector<double>* latencies_ms,
              int think_ms = 40);

}  // namespace scale
