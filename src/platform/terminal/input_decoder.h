// Turns the bytes a terminal sends into DOS key events and mouse reports. Tolerant: accepts
// every common key and mouse encoding whatever TERM says, and swallows what it does not know.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"

namespace pc {

struct InputEvent {
  enum Kind : uint8_t {
    kKey,        // key: ASCII byte and scan code as the BIOS gives them
    kMouse,      // col, row (0-based cell) and the DOS button bits held after this report
    kInterrupt,  // Ctrl+C: end the run, as Ctrl+Break did
    kSuspend,    // Ctrl+Z
  };
  Kind kind = kKey;
  Key key{};
  int col = 0, row = 0;
  uint8_t buttons = 0;
};

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void on_input(const InputEvent& e) = 0;
};

class InputDecoder {
 public:
  // Decode bytes read at time now_us; complete events go to sink, partial sequences are kept.
  void feed(const uint8_t* data, size_t n, uint64_t now_us, InputSink& sink);
  // Called when no bytes arrived: a lone ESC older than the Esc timeout becomes the Esc key,
  // a stalled partial sequence is dropped.
  void expire(uint64_t now_us, InputSink& sink);
  // When expire() next has work to do, or UINT64_MAX when nothing is pending.
  uint64_t next_deadline_us() const;
  // Forget partial sequences and held buttons (after a child program, suspend, focus loss).
  void reset();
  void set_esc_timeout_us(uint64_t us) { esc_timeout_us_ = us; }

 private:
  static constexpr size_t kMaxSeq = 64;
  uint8_t seq_[kMaxSeq];
  size_t seq_len_ = 0;
  uint64_t seq_start_us_ = 0;
  uint64_t esc_timeout_us_ = 50'000;
  uint8_t held_ = 0;  // DOS button bits
  // UTF-8 decoding state
  char32_t utf8_cp_ = 0;
  int utf8_need_ = 0;
};

}  // namespace pc
