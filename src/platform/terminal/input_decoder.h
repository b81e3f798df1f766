// Turns the bytes a terminal sends into DOS key events and mouse reports. Tolerant: accepts
// every common key and mouse encoding whatever TERM says, and swallows what it does not know.
//
// - Keys of xterm-likes, rxvt, the Linux console, VT220-style multiplexers, with or without
//   modifiers; a modified key reaches the PC only where the BIOS has a code for it.
// - A lone ESC is the Esc key once the Esc timeout has passed with nothing after it; the
//   timeout counts from the last byte, so a sequence trickling in over a slow link still
//   decodes. A partial sequence that stalls for three timeouts is dropped.
// - Unknown, malformed and overlong sequences are consumed whole and deliver nothing; so are
//   focus reports and bracketed paste content.
// - Terminal answers to queries (DA1, DA2, DCS and APC strings) never become keys: whole and
//   not longer than kMaxAnswer they go to the sink's on_answer, else they are swallowed. A
//   partial answer waits up to a second for the rest, so one split across reads on a slow
//   link is still recognised instead of leaking its tail as keys.
// - Mouse reports in the SGR, X10 and urxvt encodings; the held buttons are tracked from
//   presses and releases only, since motion reports name at most one button.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"
#include "platform/terminal/capabilities.h"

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

  // Bytes of a partial sequence held back; never more than kMaxSeq.
  size_t buffered() const { return seq_len_; }
  static constexpr size_t kMaxSeq = 64;
  // Longest answer handed on; a longer one (no real answer is) is swallowed whole.
  static constexpr size_t kMaxAnswer = 256;
  // How long a partial answer waits for its next byte before it is dropped.
  static constexpr uint64_t kAnswerStallUs = 1'000'000;
  // Mouse positions are terminal cells (the host maps them onto the PC's screen, whose
  // driver clamps them); only absurd values are cut.
  static constexpr int kMaxCol = 9999, kMaxRow = 9999;

 private:
  enum class State : uint8_t {
    kGround,
    kEscape,       // ESC seen
    kEscInter,     // ESC + intermediate bytes, waiting for the final
    kCsi,          // ESC [ + parameter and intermediate bytes
    kCsiDollar,    // rxvt: ESC [ digits $, which may or may not go on
    kDiscard,      // an overlong CSI/SS3: consumed up to its final byte
    kLinuxFn,      // ESC [ [ (Linux console F1-F5)
    kX10,          // ESC [ M + three raw bytes
    kSs3,          // ESC O + optional parameters
    kString,       // OSC, DCS, APC, PM, SOS body
    kStringEsc,    // ESC inside a string: ST or a new sequence
    kPaste,        // bracketed paste content up to ESC [ 201 ~
  };

  // Handles one byte; false when the byte must be looked at again in the new state.
  bool step(uint8_t b, InputSink& sink);
  void ground(uint8_t b, InputSink& sink);
  bool utf8(uint8_t b, InputSink& sink);
  bool escape(uint8_t b, InputSink& sink);
  bool csi(uint8_t b, InputSink& sink);
  bool ss3(uint8_t b, InputSink& sink);
  void dispatch_csi(uint8_t final, InputSink& sink);
  void dispatch_ss3(uint8_t final, InputSink& sink);
  void mouse(int code, int x, int y, bool sgr, bool sgr_release, InputSink& sink);
  void key(Key k, InputSink& sink);
  void enter(State s);
  // What a sequence that timed out means: Esc, an Alt key, a pending rxvt key, or nothing.
  void time_out(InputSink& sink);
  // The string ended with its terminator: a DCS or APC answer goes to the sink.
  void end_string(InputSink& sink);
  // A CSI body that opens like an answer (private '?' or '>' prefix).
  bool answer_shaped_csi() const { return seq_len_ > 0 && (seq_[0] == '?' || seq_[0] == '>'); }

  State state_ = State::kGround;
  uint8_t seq_[kMaxSeq];
  size_t seq_len_ = 0;
  size_t string_len_ = 0;     // string bytes seen (counts no further than kMaxAnswer + 1)
  uint8_t answer_[kMaxAnswer];  // the string's first bytes, for DCS and APC answers
  uint8_t introducer_ = 0;  // the byte after ESC that opened the current sequence
  uint8_t paste_match_ = 0; // bytes of the paste end marker matched so far
  uint64_t last_us_ = 0;  // when the last byte arrived: timeouts count from it
  uint64_t now_us_ = 0;
  uint64_t esc_timeout_us_ = 50'000;
  uint8_t held_ = 0;  // DOS button bits
  int mouse_col_ = 0, mouse_row_ = 0;
  // UTF-8 decoding state
  char32_t utf8_cp_ = 0;
  int utf8_need_ = 0;
  char32_t utf8_min_ = 0;  // smallest code point the lead byte allows (no overlong forms)
  bool alt_char_ = false;  // the character being decoded followed a lone ESC (Alt)
};

}  // namespace pc
