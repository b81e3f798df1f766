// Turns the bytes a terminal sends into what the PC gets: BIOS keys, mouse reports with the
// buttons held, Ctrl+C and Ctrl+Z; the terminal's answers to queries pass through to the sink.
// The bytes' syntax is the input scanner's (input_scanner.h: Esc timeout, sequences, strings,
// answers, mouse encodings); which keys the terminal types is terminal_keys.h's.
//
// The held mouse buttons are tracked from presses and releases only, since motion reports
// name at most one button; losing the focus releases them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/input_scanner.h"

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
  // A complete answer of the terminal; its bytes live only for the call.
  virtual void on_answer(const TerminalAnswer& a) {}
};

class InputDecoder : private ScanSink {
 public:
  // Decode bytes read at time now_us; complete events go to sink, partial sequences are kept.
  void feed(const uint8_t* data, size_t n, uint64_t now_us, InputSink& sink);
  // Called when no bytes arrived: a lone ESC older than the Esc timeout becomes the Esc key,
  // a stalled partial sequence is dropped.
  void expire(uint64_t now_us, InputSink& sink);
  // When expire() next has work to do, or UINT64_MAX when nothing is pending.
  uint64_t next_deadline_us() const { return scanner_.next_deadline_us(); }
  // Forget partial sequences and held buttons (after a child program, suspend, focus loss).
  void reset();
  void set_esc_timeout_us(uint64_t us) { scanner_.set_esc_timeout_us(us); }

  // Bytes of a partial sequence held back; never more than kMaxSeq.
  size_t buffered() const { return scanner_.buffered(); }
  static constexpr size_t kMaxSeq = InputScanner::kMaxSeq;
  static constexpr size_t kMaxAnswer = InputScanner::kMaxAnswer;
  static constexpr uint64_t kAnswerStallUs = InputScanner::kAnswerStallUs;
  // Mouse positions are terminal cells (the host maps them onto the PC's screen, whose
  // driver clamps them); only absurd values are cut.
  static constexpr int kMaxCol = 9999, kMaxRow = 9999;

 private:
  void on_token(const InputToken& t) override;
  void on_answer(const TerminalAnswer& a) override { sink_->on_answer(a); }
  void mouse(const MouseReport& r);
  void report_mouse();

  InputScanner scanner_;
  InputSink* sink_ = nullptr;  // the sink of the call in progress
  uint8_t held_ = 0;  // DOS button bits
  int mouse_col_ = 0, mouse_row_ = 0;
};

}  // namespace pc
