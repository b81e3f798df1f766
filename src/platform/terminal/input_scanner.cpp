#include "platform/terminal/input_scanner.h"

#include "platform/utf8.h"

namespace pc {
namespace {

constexpr uint8_t kEsc = 0x1B;

// A paste that never sends its end marker stops swallowing input after this much silence.
constexpr uint64_t kPasteStallUs = 1'000'000;

constexpr bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool IsParamOrInter(uint8_t b) { return b >= 0x20 && b <= 0x3F; }

// Numeric parameters of a sequence body: an optional private prefix, then numbers split by
// ';'. Anything else (sub-parameters, intermediates, too many values) makes it unusable.
struct Params {
  uint8_t prefix = 0;
  int n = 0;
  int v[InputToken::kMaxParams] = {};
  bool ok = true;
};

Params ParseParams(const uint8_t* s, size_t len) {
  Params p;
  size_t i = 0;
  if (len > 0 && (s[0] == '<' || s[0] == '=' || s[0] == '>' || s[0] == '?')) p.prefix = s[i++];
  if (i == len) return p;
  p.n = 1;
  for (; i < len; ++i) {
    const uint8_t b = s[i];
    if (b >= '0' && b <= '9') {
      int& v = p.v[p.n - 1];
      v = v * 10 + (b - '0');
      if (v > 99999) v = 99999;
    } else if (b == ';') {
      if (p.n == InputToken::kMaxParams) {
        p.ok = false;
        return p;
      }
      ++p.n;
    } else {
      p.ok = false;
      return p;
    }
  }
  return p;
}

void Char(char32_t ch, bool alt, ScanSink& sink) {
  InputToken t;
  t.kind = InputToken::kChar;
  t.ch = ch;
  t.alt = alt;
  sink.on_token(t);
}

void Sequence(InputToken::Kind kind, uint8_t final, const Params& p, ScanSink& sink) {
  InputToken t;
  t.kind = kind;
  t.final = final;
  t.n = p.n;
  for (int i = 0; i < p.n; ++i) t.params[i] = p.v[i];
  sink.on_token(t);
}

void Mouse(int code, int x, int y, bool sgr, bool release, ScanSink& sink) {
  InputToken t;
  t.kind = InputToken::kMouse;
  t.mouse = MouseReport{code, x, y, sgr, release};
  sink.on_token(t);
}

}  // namespace

void InputScanner::reset() {
  state_ = State::kGround;
  seq_len_ = 0;
  string_len_ = 0;
  paste_match_ = 0;
  utf8_len_ = 0;
  alt_char_ = false;
}

void InputScanner::enter(State s) {
  state_ = s;
  seq_len_ = 0;
  string_len_ = 0;
  paste_match_ = 0;
}

void InputScanner::feed(const uint8_t* data, size_t n, uint64_t now_us, ScanSink& sink) {
  // Whatever timed out before these bytes arrived is settled first.
  expire(now_us, sink);
  for (size_t i = 0; i < n; ++i) {
    while (!step(data[i], sink)) {
    }
    last_us_ = now_us;
  }
}

uint64_t InputScanner::next_deadline_us() const {
  switch (state_) {
    case State::kGround: return UINT64_MAX;
    case State::kEscape:
    case State::kCsiDollar: return last_us_ + esc_timeout_us_;
    case State::kPaste: return last_us_ + kPasteStallUs;
    case State::kSs3:
    case State::kEscInter:
      // Nothing after the introducer yet: it may have been an Alt key.
      if (seq_len_ == 0) return last_us_ + esc_timeout_us_;
      break;
    case State::kString:
      if (string_len_ == 0) return last_us_ + esc_timeout_us_;
      return last_us_ + kAnswerStallUs;
    case State::kStringEsc: return last_us_ + kAnswerStallUs;
    case State::kCsi:
      if (answer_shaped_csi()) return last_us_ + kAnswerStallUs;
      if (seq_len_ == 0) return last_us_ + esc_timeout_us_;
      break;
    default: break;
  }
  return last_us_ + 3 * esc_timeout_us_;
}

void InputScanner::expire(uint64_t now_us, ScanSink& sink) {
  if (state_ == State::kGround || now_us < next_deadline_us()) return;
  time_out(sink);
}

void InputScanner::time_out(ScanSink& sink) {
  const State s = state_;
  const bool bare = (s == State::kString) ? string_len_ == 0 : seq_len_ == 0;
  const uint8_t intro = introducer_;
  const Params p = ParseParams(seq_, seq_len_);
  enter(State::kGround);
  switch (s) {
    case State::kEscape: Char(kEsc, false, sink); break;
    case State::kCsiDollar: Sequence(InputToken::kCsi, '$', p, sink); break;
    case State::kCsi:
    case State::kEscInter:
    case State::kSs3:
    case State::kString:
      // ESC O, ESC P, ESC [ ... with nothing after them were Alt and that character.
      if (bare) Char(intro, true, sink);
      break;
    default: break;  // a stalled sequence is dropped
  }
}

bool InputScanner::step(uint8_t b, ScanSink& sink) {
  switch (state_) {
    case State::kGround:
      if (utf8_len_ > 0 || b >= 0x80) return utf8(b, sink);
      if (b == kEsc) {
        enter(State::kEscape);
      } else {
        Char(b, false, sink);
      }
      return true;
    case State::kEscape: return escape(b, sink);
    case State::kEscInter:
      if (b >= 0x30 && b <= 0x7E) {
        enter(State::kGround);  // a complete ESC sequence no key uses
      } else if (b >= 0x20 && b <= 0x2F) {
        if (++seq_len_ > kMaxSeq) enter(State::kDiscard);
      } else {
        enter(State::kGround);
        return false;
      }
      return true;
    case State::kCsi: return csi(b, sink);
    case State::kCsiDollar: {
      const Params p = ParseParams(seq_, seq_len_);
      enter(State::kGround);
      if (IsFinal(b)) return true;  // "$" was an intermediate byte: an unknown sequence
      Sequence(InputToken::kCsi, '$', p, sink);
      return false;
    }
    case State::kDiscard:
      if (b == kEsc) {
        enter(State::kEscape);
      } else if (IsFinal(b)) {
        enter(State::kGround);
      } else if (!IsParamOrInter(b)) {
        enter(State::kGround);
        return false;
      }
      return true;
    case State::kLinuxFn:
      if (b == kEsc) {
        enter(State::kEscape);
        return true;
      }
      enter(State::kGround);
      if (b < 0x20 || b >= 0x7F) return false;
      Sequence(InputToken::kLinuxFunction, b, Params{}, sink);
      return true;
    case State::kX10:
      // Raw bytes, whatever their value.
      seq_[seq_len_++] = b;
      if (seq_len_ == 3) {
        const int code = seq_[0] - 32, x = seq_[1] - 32, y = seq_[2] - 32;
        enter(State::kGround);
        if (code >= 0) Mouse(code, x, y, false, false, sink);
      }
      return true;
    case State::kSs3: return ss3(b, sink);
    case State::kString:
      // However long, a string is swallowed up to its terminator: ending it early would turn
      // the rest of an overlong answer into keys.
      if (b == 0x07) {
        end_string(sink);
      } else if (b == kEsc) {
        state_ = State::kStringEsc;
      } else if (string_len_ <= kMaxAnswer) {
        if (string_len_ < kMaxAnswer) answer_[string_len_] = b;
        ++string_len_;
      }
      return true;
    case State::kStringEsc:
      if (b == '\\') {
        end_string(sink);
        return true;
      }
      // Not a string terminator: the ESC starts a new sequence.
      enter(State::kEscape);
      return false;
    case State::kPaste: {
      static constexpr uint8_t kEnd[] = {kEsc, '[', '2', '0', '1', '~'};
      if (b == kEnd[paste_match_]) {
        if (++paste_match_ == sizeof kEnd) enter(State::kGround);
      } else {
        paste_match_ = (b == kEsc) ? 1 : 0;
      }
      return true;
    }
  }
  return true;
}

void InputScanner::end_string(ScanSink& sink) {
  const size_t len = string_len_;
  const uint8_t intro = introducer_;
  enter(State::kGround);
  if (len > kMaxAnswer || (intro != 'P' && intro != '_')) return;
  TerminalAnswer a;
  a.kind = intro == 'P' ? TerminalAnswer::kDeviceControl : TerminalAnswer::kApplication;
  a.data = answer_;
  a.len = len;
  sink.on_answer(a);
}

bool InputScanner::utf8(uint8_t b, ScanSink& sink) {
  if (utf8_len_ == 0) {
    if (Utf8Length(b) > 1) {
      utf8_[utf8_len_++] = b;
    } else {
      alt_char_ = false;  // a stray continuation byte or an impossible lead byte
    }
    return true;
  }
  if (!Utf8Continues(b)) {
    // Truncated character: dropped; the byte is looked at again on its own.
    utf8_len_ = 0;
    alt_char_ = false;
    return false;
  }
  utf8_[utf8_len_++] = b;
  if (utf8_len_ < Utf8Length(utf8_[0])) return true;
  const size_t len = utf8_len_;
  const bool alt = alt_char_;
  utf8_len_ = 0;
  alt_char_ = false;
  // Overlong forms, surrogates and code points beyond U+10FFFF are swallowed whole.
  char32_t cp;
  if (DecodeUtf8(utf8_, len, &cp) == len) Char(cp, alt, sink);
  return true;
}

bool InputScanner::escape(uint8_t b, ScanSink& sink) {
  introducer_ = b;
  switch (b) {
    case '[': enter(State::kCsi); return true;
    case 'O': enter(State::kSs3); return true;
    case ']': case 'P': case '_': case '^': case 'X': enter(State::kString); return true;
    case kEsc:
      // The first ESC stood alone; the second may start a sequence.
      Char(kEsc, false, sink);
      enter(State::kEscape);
      return true;
    case '\t':  // the Linux console's Shift+Tab
    case 0x7F:  // Alt+Backspace
      enter(State::kGround);
      Char(b, true, sink);
      return true;
    default: break;
  }
  if (b > 0x20 && b <= 0x2F) {  // ESC SP is Alt+Space (or a held-back Esc and Space), never a sequence
    enter(State::kEscInter);
    return true;
  }
  enter(State::kGround);
  if (b < 0x20) {
    // Not a sequence: the ESC stood alone, the control byte is looked at on its own.
    Char(kEsc, false, sink);
    return false;
  }
  if (b >= 0x80) {
    alt_char_ = true;  // Alt + a character beyond ASCII, decoded next
    return false;
  }
  Char(b, true, sink);
  return true;
}

bool InputScanner::csi(uint8_t b, ScanSink& sink) {
  if (seq_len_ == 0 && b == '[') {
    enter(State::kLinuxFn);
    return true;
  }
  if (seq_len_ == 0 && b == 'M') {
    enter(State::kX10);
    return true;
  }
  if (IsFinal(b)) {
    dispatch_csi(b, sink);
    return true;
  }
  if (b == kEsc) {
    enter(State::kEscape);  // the unfinished sequence is dropped
    return true;
  }
  if (!IsParamOrInter(b)) {
    enter(State::kGround);
    return false;
  }
  if (b == '$' && seq_len_ > 0) {
    bool digits = true;
    for (size_t i = 0; i < seq_len_; ++i) digits = digits && seq_[i] >= '0' && seq_[i] <= '9';
    if (digits) {
      state_ = State::kCsiDollar;  // rxvt Shift form, or "$" as an intermediate byte
      return true;
    }
  }
  keep(b);
  return true;
}

void InputScanner::keep(uint8_t b) {
  if (seq_len_ == kMaxSeq)
    enter(State::kDiscard);
  else
    seq_[seq_len_++] = b;
}

bool InputScanner::ss3(uint8_t b, ScanSink& sink) {
  if (IsFinal(b)) {
    dispatch_ss3(b, sink);
    return true;
  }
  if (b == kEsc) {
    enter(State::kEscape);
    return true;
  }
  if (!IsParamOrInter(b)) {
    enter(State::kGround);
    return false;
  }
  keep(b);
  return true;
}

void InputScanner::dispatch_csi(uint8_t final, ScanSink& sink) {
  if (final == 'c' && answer_shaped_csi()) {
    TerminalAnswer a;
    a.kind = seq_[0] == '?' ? TerminalAnswer::kPrimaryAttributes : TerminalAnswer::kSecondaryAttributes;
    a.data = seq_ + 1;
    a.len = seq_len_ - 1;
    enter(State::kGround);  // leaves seq_ as it is for the call
    sink.on_answer(a);
    return;
  }
  const Params p = ParseParams(seq_, seq_len_);
  const size_t len = seq_len_;
  enter(State::kGround);
  if (!p.ok) return;
  const auto answer = [&](TerminalAnswer::Kind kind) {
    TerminalAnswer a;
    a.kind = kind;
    a.data = seq_;
    a.len = len;
    sink.on_answer(a);
  };
  // A window report and a status report: no key ends in 't' or in 'n'.
  if (final == 't' && !p.prefix && p.n == 3) return answer(TerminalAnswer::kWindowReport);
  if (final == 'n' && !p.prefix && p.n == 1) return answer(TerminalAnswer::kStatusReport);
  if (p.prefix == '<') {  // SGR mouse
    if ((final == 'M' || final == 'm') && p.n == 3) Mouse(p.v[0], p.v[1], p.v[2], true, final == 'm', sink);
    return;
  }
  if (p.prefix) return;  // replies to queries (DA, DECRPM ...)
  switch (final) {
    case '~':
      if (p.n == 1 && p.v[0] == 200) {
        enter(State::kPaste);
        return;
      }
      break;
    case 'M':  // urxvt mouse
      if (p.n == 3) Mouse(p.v[0] - 32, p.v[1], p.v[2], false, false, sink);
      return;
    case 'I':  // focus in
      if (p.n == 0) return;
      break;
    case 'O':  // focus out
      if (p.n == 0) {
        InputToken t;
        t.kind = InputToken::kFocusOut;
        sink.on_token(t);
      }
      return;
    default: break;
  }
  Sequence(InputToken::kCsi, final, p, sink);
}

void InputScanner::dispatch_ss3(uint8_t final, ScanSink& sink) {
  const Params p = ParseParams(seq_, seq_len_);
  enter(State::kGround);
  if (!p.ok || p.prefix) return;
  Sequence(InputToken::kSs3, final, p, sink);
}

}  // namespace pc
