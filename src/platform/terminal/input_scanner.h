// Splits the bytes a terminal sends into what they are, not what they mean: characters (UTF-8
// decoded), CSI and SS3 sequences with their numeric parameters, mouse reports, focus loss and
// the terminal's answers to queries. Tolerant: it knows every common key and mouse encoding
// whatever TERM says, and swallows what is no key at all.
//
// - A lone ESC is the character ESC once the Esc timeout has passed with nothing after it; the
//   timeout counts from the last byte, so a sequence trickling in over a slow link still
//   scans. An introducer with nothing after it (ESC O, ESC P ...) is that character after ESC
//   (Alt+O, Alt+P ...). A partial sequence that stalls for three timeouts is dropped.
// - Malformed and overlong sequences, sequences with a private prefix or sub-parameters, other
//   ESC sequences, OSC, PM and SOS strings, focus gained, and bracketed paste content are
//   consumed whole and give nothing.
// - Answers to queries (DA1, DA2, DCS and APC strings, window reports CSI a;b;c t) never become tokens: whole and not
//   longer than kMaxAnswer they go to the sink's on_answer, else they are swallowed. A partial
//   answer waits up to a second for the rest, so one split across reads on a slow link is
//   still recognised instead of leaking its tail as keys.
// - Mouse reports in the SGR, X10 and urxvt encodings, as sent.
//
// What a token means (which key, which buttons are held) is for its reader: the terminal host's
// input decoder, the picture viewer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/terminal/terminal_answer.h"

namespace pc {

// A mouse report as the terminal encoded it.
struct MouseReport {
  int code = 0;      // button code: bits 0-1 the button, 32 motion, 64 and 128 wheel and beyond
  int x = 0, y = 0;  // 1-based terminal cell
  bool sgr = false;      // the SGR encoding, which names the button it releases
  bool release = false;  // an SGR release ('m')

  // The button: 0 left, 1 middle, 2 right; 3 none (a release in the X10 and urxvt encodings,
  // which cannot say which button, or motion with nothing held).
  int button() const { return code & 3; }
  bool motion() const { return (code & 32) != 0; }
  bool wheel() const { return (code & (64 | 128)) != 0; }
  // A button went down (not a wheel turn, a drag or a release).
  bool press() const { return !wheel() && !motion() && !release && button() != 3; }
};

struct InputToken {
  enum Kind : uint8_t {
    kChar,           // ch: a byte below 0x80 (control bytes and ESC included) or a code point
    kCsi,            // ESC [ params final; rxvt's Shift form "ESC [ n $" has final '$'
    kSs3,            // ESC O params final
    kLinuxFunction,  // ESC [ [ final (the Linux console's F1-F5)
    kMouse,          // mouse
    kFocusOut,       // ESC [ O: the terminal lost the focus
  };
  static constexpr int kMaxParams = 8;

  Kind kind = kChar;
  char32_t ch = 0;
  bool alt = false;  // kChar: it followed an ESC (Alt, or Meta sending ESC)
  uint8_t final = 0;
  int n = 0;  // parameters given (an empty one counts, as 0)
  int params[kMaxParams] = {};
  MouseReport mouse;
};

class ScanSink {
 public:
  virtual ~ScanSink() = default;
  virtual void on_token(const InputToken& t) = 0;
  // A complete answer of the terminal; its bytes live only for the call.
  virtual void on_answer(const TerminalAnswer& a) {}
};

class InputScanner {
 public:
  // Scan bytes read at time now_us; complete tokens go to sink, partial sequences are kept.
  void feed(const uint8_t* data, size_t n, uint64_t now_us, ScanSink& sink);
  // Called when no bytes arrived: a lone ESC older than the Esc timeout becomes the character,
  // a stalled partial sequence is dropped.
  void expire(uint64_t now_us, ScanSink& sink);
  // When expire() next has work to do, or UINT64_MAX when nothing is pending.
  uint64_t next_deadline_us() const;
  // Forget partial sequences (after a child program, suspend, focus loss).
  void reset();
  void set_esc_timeout_us(uint64_t us) { esc_timeout_us_ = us; }

  // Bytes of a partial sequence held back; never more than kMaxSeq.
  size_t buffered() const { return seq_len_; }
  static constexpr size_t kMaxSeq = 64;
  // Longest answer handed on; a longer one (no real answer is) is swallowed whole.
  static constexpr size_t kMaxAnswer = 256;
  // How long a partial answer waits for its next byte before it is dropped.
  static constexpr uint64_t kAnswerStallUs = 1'000'000;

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
  bool step(uint8_t b, ScanSink& sink);
  bool utf8(uint8_t b, ScanSink& sink);
  bool escape(uint8_t b, ScanSink& sink);
  bool csi(uint8_t b, ScanSink& sink);
  bool ss3(uint8_t b, ScanSink& sink);
  // A parameter or intermediate byte into the sequence; an overlong one is discarded whole.
  void keep(uint8_t b);
  void dispatch_csi(uint8_t final, ScanSink& sink);
  void dispatch_ss3(uint8_t final, ScanSink& sink);
  void enter(State s);
  // What a sequence that timed out was: ESC, an introducer after ESC, rxvt's Shift form, or
  // nothing.
  void time_out(ScanSink& sink);
  // The string ended with its terminator: a DCS or APC answer goes to the sink.
  void end_string(ScanSink& sink);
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
  uint64_t esc_timeout_us_ = 50'000;
  // The character being gathered, its lead byte first: decoded once its lead's length is in.
  uint8_t utf8_[4];
  size_t utf8_len_ = 0;
  bool alt_char_ = false;  // the character being decoded followed a lone ESC (Alt)
};

}  // namespace pc
