// A host for tests: a virtual clock that jumps instead of sleeping, and a script of keys,
// mouse reports and callbacks at virtual times. Every delay of the program is exact and free;
// running a program does what the test says.
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"

namespace pc {

// Thrown out of a wait once the script has run out: the program would wait for input that
// never comes, so the test goes on from where it stopped.
struct ScriptEnd : std::runtime_error {
  ScriptEnd() : std::runtime_error("headless script exhausted") {}
};

class HeadlessHost : public Host {
 public:
  // Attaches itself to the PC and powers it on; the mouse driver counts as installed.
  explicit HeadlessHost(bool mouse_installed = true);
  ~HeadlessHost() override;

  uint64_t now_us() override { return now_us_; }
  void present() override;
  void wait_input(int64_t timeout_us, WaitKind kind) override;
  void beep() override { ++beeps; }
  // Runs a program through program_runner; without one nothing can be run (kCannotRun).
  int run_program(const char* path, const char* const argv[]) override;
  uint32_t free_memory_bytes() override { return free_memory; }

  // --- The script. Times are virtual milliseconds; events at equal times keep their order. ---
  void key_at(uint64_t t_ms, Key k);
  void key_at(uint64_t t_ms, uint8_t ascii) { key_at(t_ms, Key{ascii, 0}); }
  void ext_key_at(uint64_t t_ms, uint8_t scan) { key_at(t_ms, Key{0, scan}); }
  // Every byte of text as a typed key.
  void text_at(uint64_t t_ms, const std::string& text);
  // Pointer over the 1-based cell (col, row) with the DOS button bits held.
  void mouse_at(uint64_t t_ms, int col, int row, uint8_t buttons);
  void call_at(uint64_t t_ms, std::function<void()> fn);

  // Run the script up to t_ms without the program waiting (for driver-level tests).
  void advance_to_ms(uint64_t t_ms);
  bool script_done() const { return next_ == events_.size(); }

  // Virtual time each non-blocking input poll costs, so busy loops still see time pass.
  void set_poll_cost_us(uint64_t us) { poll_cost_us_ = us; }

  // Called at every present (e.g. to record animation frames).
  std::function<void()> on_present;
  // What running a program does: a test scripts it, or runs real programs.
  std::function<int(const char* path, const char* const argv[])> program_runner;

  // What the PC is told a new program could have: a fixed figure, so tests do not depend on
  // the machine they run on.
  uint32_t free_memory = 16u << 20;

  int presents = 0;
  int beeps = 0;

 private:
  struct Event {
    uint64_t t_us;
    std::function<void()> fire;
  };
  void add(uint64_t t_ms, std::function<void()> fire);
  void deliver_due();

  uint64_t now_us_ = 0;
  uint64_t poll_cost_us_ = 1;
  std::vector<Event> events_;
  size_t next_ = 0;
};

}  // namespace pc
