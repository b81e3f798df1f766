#include "platform/terminal/input_decoder.h"

#include "platform/cp437.h"

namespace pc {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kCtrlZ = 0x1A;

// A paste that never sends its end marker stops swallowing input after this much silence.
constexpr uint64_t kPasteStallUs = 1'000'000;

constexpr bool IsFinal(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool IsParamOrInter(uint8_t b) { return b >= 0x20 && b <= 0x3F; }

// Keys a terminal sends as sequences.
enum KeyId : uint8_t {
  kNone, kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// Modifier bits as terminals encode them (wire value minus one).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// BIOS scan codes: unmodified, and with Ctrl where the BIOS has one (0: none).
struct ScanCodes {
  uint8_t plain, ctrl;
};
constexpr ScanCodes kScans[] = {
    {0, 0},                                                 // kNone
    {scan::kUp, 0},       {scan::kDown, 0},                 // Up, Down
    {scan::kLeft, 0x73},  {scan::kRight, 0x74},             // Left, Right
    {scan::kHome, 0x77},  {scan::kEnd, 0x75},               // Home, End
    {scan::kPgUp, 0x84},  {scan::kPgDn, 0x76},              // PgUp, PgDn
    {scan::kInsert, 0},   {scan::kDelete, 0},               // Insert, Delete
};

// The DOS code of a key with modifiers, or false when the BIOS has none.
bool MapKey(KeyId id, int mods, Key* out) {
  if (id == kNone || mods < 0) return false;
  if (id >= kF1) {
    const int f = id - kF1;  // 0..11
    if (f >= 10) {
      if (mods != 0) return false;
      *out = Key{0, f == 10 ? scan::kF11 : scan::kF12};
      return true;
    }
    uint8_t base;
    switch (mods) {
      case 0: base = scan::kF1; break;
      case kShift: base = 0x54; break;
      case kCtrl: base = 0x5E; break;
      case kAlt: base = 0x68; break;
      default: return false;
    }
    *out = Key{0, static_cast<uint8_t>(base + f)};
    return true;
  }
  const uint8_t code = mods == 0 ? kScans[id].plain : mods == kCtrl ? kScans[id].ctrl : 0;
  if (!code) return false;
  *out = Key{0, code};
  return true;
}

// VT220 / rxvt "CSI n ~" numbers.
KeyId TildeKey(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    case 23: return kF11;
    case 24: return kF12;
    default: return kNone;
  }
}

// Final letters of CSI and SS3 key sequences.
KeyId LetterKey(uint8_t f) {
  switch (f) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return kNone;
  }
}

// Alt+letter: the scan code of the letter's key.
uint8_t AltLetterScan(uint8_t c) {
  static constexpr uint8_t kLetters[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a-m
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n-z
  };
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  return 0;
}

// Keypad keys in application mode (SS3 j..y, SS3 X) and the characters they stand for.
char KeypadChar(uint8_t f) {
  if (f >= 'p' && f <= 'y') return static_cast<char>('0' + (f - 'p'));
  switch (f) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return 0;
  }
}

// Numeric parameters of a sequence body: an optional private prefix, then numbers split by
// ';'. Anything else (sub-parameters, intermediates, too many values) makes it unusable.
struct Params {
  static constexpr int kMax = 8;
  uint8_t prefix = 0;
  int n = 0;
  int v[kMax] = {};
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
      if (p.n == Params::kMax) {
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

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void InputDecoder::reset() {
  state_ = State::kGround;
  seq_len_ = 0;
  string_len_ = 0;
  paste_match_ = 0;
  held_ = 0;
  utf8_need_ = 0;
  alt_char_ = false;
}

void InputDecoder::enter(State s) {
  state_ = s;
  seq_len_ = 0;
  string_len_ = 0;
  paste_match_ = 0;
}

void InputDecoder::key(Key k, InputSink& sink) {
  InputEvent e;
  e.kind = InputEvent::kKey;
  e.key = k;
  sink.on_input(e);
}

void InputDecoder::feed(const uint8_t* data, size_t n, uint64_t now_us, InputSink& sink) {
  // Whatever timed out before these bytes arrived is settled first.
  expire(now_us, sink);
  now_us_ = now_us;
  for (size_t i = 0; i < n; ++i) {
    while (!step(data[i], sink)) {
    }
    last_us_ = now_us;
  }
}

uint64_t InputDecoder::next_deadline_us() const {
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

void InputDecoder::expire(uint64_t now_us, InputSink& sink) {
  if (state_ == State::kGround || now_us < next_deadline_us()) return;
  time_out(sink);
}

void InputDecoder::time_out(InputSink& sink) {
  const State s = state_;
  const bool bare = (s == State::kString) ? string_len_ == 0 : seq_len_ == 0;
  const uint8_t intro = introducer_;
  const int tilde = seq_len_ > 0 ? ParseParams(seq_, seq_len_).v[0] : 0;
  enter(State::kGround);
  Key k;
  switch (s) {
    case State::kEscape: key(Key{kEsc, 0}, sink); break;
    case State::kCsiDollar:
      if (MapKey(TildeKey(tilde), kShift, &k)) key(k, sink);
      break;
    case State::kSs3:
    case State::kString:
      // ESC O, ESC P, ESC X alone were Alt+letter.
      if (bare && AltLetterScan(intro)) key(Key{0, AltLetterScan(intro)}, sink);
      break;
    default: break;  // a stalled sequence is dropped
  }
}

bool InputDecoder::step(uint8_t b, InputSink& sink) {
  switch (state_) {
    case State::kGround:
      if (utf8_need_ > 0 || b >= 0x80) return utf8(b, sink);
      ground(b, sink);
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
      const KeyId id = TildeKey(ParseParams(seq_, seq_len_).v[0]);
      enter(State::kGround);
      if (IsFinal(b)) return true;  // "$" was an intermediate byte: an unknown sequence
      Key k;
      if (MapKey(id, kShift, &k)) key(k, sink);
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
      if (b < 0x20 || b >= 0x7F) {
        enter(State::kGround);
        return false;
      }
      enter(State::kGround);
      if (b >= 'A' && b <= 'E') key(Key{0, static_cast<uint8_t>(scan::kF1 + (b - 'A'))}, sink);
      return true;
    case State::kX10:
      // Raw bytes, whatever their value.
      seq_[seq_len_++] = b;
      if (seq_len_ == 3) {
        const int code = seq_[0] - 32, x = seq_[1] - 32, y = seq_[2] - 32;
        enter(State::kGround);
        if (code >= 0) mouse(code, x, y, false, false, sink);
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

void InputDecoder::ground(uint8_t b, InputSink& sink) {
  if (b == kEsc) {
    enter(State::kEscape);
    return;
  }
  if (b == kCtrlC || b == kCtrlZ) {
    InputEvent e;
    e.kind = b == kCtrlC ? InputEvent::kInterrupt : InputEvent::kSuspend;
    sink.on_input(e);
    return;
  }
  if (b == 0x00) return;  // Ctrl+Space: no plain DOS key
  // Backspace arrives as DEL from most terminals and as Ctrl+H from some; DOS has 8 for both.
  if (b == 0x7F) b = 0x08;
  // Every other control byte is its Ctrl key (CR is Enter, LF Ctrl+Enter, 9 Tab, 12 Ctrl+L).
  key(Key{b, 0}, sink);
}

void InputDecoder::end_string(InputSink& sink) {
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

bool InputDecoder::utf8(uint8_t b, InputSink& sink) {
  if (utf8_need_ > 0) {
    if ((b & 0xC0) != 0x80) {
      // Truncated character: dropped; the byte is looked at again on its own.
      utf8_need_ = 0;
      alt_char_ = false;
      return false;
    }
    utf8_cp_ = (utf8_cp_ << 6) | (b & 0x3F);
    if (--utf8_need_ > 0) return true;
    const char32_t cp = utf8_cp_;
    const bool alt = alt_char_;
    alt_char_ = false;
    if (alt || cp < utf8_min_ || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return true;
    // Glyphs of the control range (a typed arrow or note sign) must not act as Esc or Enter.
    const int c = UnicodeToCp437(cp);
    if (c >= 0x20) key(Key{static_cast<uint8_t>(c), 0}, sink);
    return true;
  }
  if (b >= 0xC2 && b <= 0xDF) {
    utf8_need_ = 1, utf8_cp_ = b & 0x1F, utf8_min_ = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8_need_ = 2, utf8_cp_ = b & 0x0F, utf8_min_ = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8_need_ = 3, utf8_cp_ = b & 0x07, utf8_min_ = 0x10000;
  } else {
    alt_char_ = false;  // a stray continuation byte or an impossible lead byte
  }
  return true;
}

bool InputDecoder::escape(uint8_t b, InputSink& sink) {
  introducer_ = b;
  switch (b) {
    case '[': enter(State::kCsi); return true;
    case 'O': enter(State::kSs3); return true;
    case ']': case 'P': case '_': case '^': case 'X': enter(State::kString); return true;
    case kEsc:
      // The first ESC was the Esc key; the second may start a sequence.
      key(Key{kEsc, 0}, sink);
      enter(State::kEscape);
      return true;
    case '\t':  // Shift+Tab on the Linux console
      enter(State::kGround);
      key(Key{0, 0x0F}, sink);
      return true;
    case 0x7F:  // Alt+Backspace: no DOS code
      enter(State::kGround);
      return true;
    default: break;
  }
  if (b >= 0x20 && b <= 0x2F) {
    enter(State::kEscInter);
    return true;
  }
  enter(State::kGround);
  if (b < 0x20) {
    // Not a sequence: the ESC was the Esc key, the control byte is looked at on its own.
    key(Key{kEsc, 0}, sink);
    return false;
  }
  if (b >= 0x80) {
    alt_char_ = true;  // Alt + a character beyond ASCII: decoded, then dropped
    return false;
  }
  if (const uint8_t sc = AltLetterScan(b)) key(Key{0, sc}, sink);
  return true;
}

bool InputDecoder::csi(uint8_t b, InputSink& sink) {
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
  if (seq_len_ == kMaxSeq) {
    enter(State::kDiscard);
    return true;
  }
  seq_[seq_len_++] = b;
  return true;
}

bool InputDecoder::ss3(uint8_t b, InputSink& sink) {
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
  if (seq_len_ == kMaxSeq) {
    enter(State::kDiscard);
    return true;
  }
  seq_[seq_len_++] = b;
  return true;
}

void InputDecoder::dispatch_csi(uint8_t final, InputSink& sink) {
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
  enter(State::kGround);
  if (!p.ok) return;
  Key k;
  if (p.prefix == '<') {
    if ((final == 'M' || final == 'm') && p.n == 3) mouse(p.v[0], p.v[1], p.v[2], true, final == 'm', sink);
    return;
  }
  if (p.prefix) return;  // replies to queries (DA, DECRPM ...)
  switch (final) {
    case '~':
      if (p.n == 1 && p.v[0] == 200) {
        enter(State::kPaste);
        return;
      }
      if (p.n == 1 || p.n == 2) {
        const int mods = p.n == 2 ? p.v[1] - 1 : 0;
        if (MapKey(TildeKey(p.v[0]), mods, &k)) key(k, sink);
      }
      return;
    case '^':  // rxvt: Ctrl on a tilde key
    case '@':  // rxvt: Ctrl+Shift
      if (p.n == 1 && MapKey(TildeKey(p.v[0]), final == '^' ? kCtrl : kCtrl | kShift, &k)) key(k, sink);
      return;
    case 'M':
      if (p.n == 3) mouse(p.v[0] - 32, p.v[1], p.v[2], false, false, sink);
      return;
    case 'O':  // focus out: buttons released outside our window are never reported
      if (p.n == 0 && held_) {
        held_ = 0;
        InputEvent e;
        e.kind = InputEvent::kMouse;
        e.col = mouse_col_;
        e.row = mouse_row_;
        e.buttons = 0;
        sink.on_input(e);
      }
      return;
    case 'Z':
      if (p.n == 0) key(Key{0, 0x0F}, sink);
      return;
    case 'R':  // a cursor position report (or an xterm F3 with modifiers: the same bytes)
      return;
    default: break;
  }
  KeyId id = LetterKey(final);
  if (id == kNone) return;
  const bool fkey = id >= kF1;
  if (p.n == 0 && !fkey) {
    if (MapKey(id, 0, &k)) key(k, sink);
  } else if (p.n == 2 && p.v[0] <= 1) {
    if (MapKey(id, p.v[1] - 1, &k)) key(k, sink);
  }
}

void InputDecoder::dispatch_ss3(uint8_t final, InputSink& sink) {
  const Params p = ParseParams(seq_, seq_len_);
  enter(State::kGround);
  if (!p.ok || p.prefix) return;
  // Old modifier forms: SS3 m X and SS3 1 ; m X.
  const int mods = p.n == 0 ? 0 : (p.n == 1 ? p.v[0] : p.v[1]) - 1;
  if (p.n > 2) return;
  Key k;
  if (KeyId id = LetterKey(final); id != kNone) {
    if (MapKey(id, mods, &k)) key(k, sink);
    return;
  }
  if (p.n != 0) return;
  if (final == 'M') {
    key(Key{'\r', 0}, sink);  // keypad Enter
  } else if (final >= 'a' && final <= 'd') {
    // rxvt: Ctrl + Up, Down, Right, Left.
    static constexpr KeyId kArrows[] = {kUp, kDown, kRight, kLeft};
    if (MapKey(kArrows[final - 'a'], kCtrl, &k)) key(k, sink);
  } else if (const char c = KeypadChar(final)) {
    key(Key{static_cast<uint8_t>(c), 0}, sink);
  }
}

void InputDecoder::mouse(int code, int x, int y, bool sgr, bool sgr_release, InputSink& sink) {
  mouse_col_ = Clamp(x - 1, 0, kMaxCol);
  mouse_row_ = Clamp(y - 1, 0, kMaxRow);
  const int button = code & 3;
  const bool motion = code & 32;
  const bool wheel = code & (64 | 128);  // wheel and buttons 6 and up
  // Terminal buttons 1 (left), 2 (middle), 3 (right) as DOS bits.
  static constexpr uint8_t kDosBit[3] = {1, 4, 2};
  if (wheel) {
    // Position only.
  } else if (sgr && sgr_release) {
    if (button < 3) held_ &= static_cast<uint8_t>(~kDosBit[button]);
  } else if (button == 3) {
    // No button: a release in the X10/urxvt encodings (which cannot say which button), or
    // motion with nothing held, which also repairs releases that were never reported.
    held_ = 0;
  } else if (!motion) {
    held_ |= kDosBit[button];
  }
  InputEvent e;
  e.kind = InputEvent::kMouse;
  e.col = mouse_col_;
  e.row = mouse_row_;
  e.buttons = held_;
  sink.on_input(e);
}

}  // namespace pc
