#include "platform/terminal/terminal_keys.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/key_map.h"

namespace pc {
namespace {

constexpr Key kNoKey{0, 0};

// Modifier bits as terminals encode them (the wire value minus one); the bits above are Meta,
// Super, Hyper and lock states, which the PC keyboard lacks.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kPcModifiers = kShift | kAlt | kCtrl;

// A named key with the modifier bits a terminal sent, typed as the key map types it.
Key Modified(std::optional<NamedKey> k, int mods) {
  if (!k || mods < 0) return kNoKey;  // no key, or no valid modifier value at all
  return TypedKey(*k, {.shift = (mods & kShift) != 0,
                       .ctrl = (mods & kCtrl) != 0,
                       .alt = (mods & kAlt) != 0,
                       .other = (mods & ~kPcModifiers) != 0});
}

// VT220 / rxvt "CSI n ~" numbers.
std::optional<NamedKey> TildeKey(int n) {
  switch (n) {
    case 1: case 7: return NamedKey::kHome;
    case 2: return NamedKey::kInsert;
    case 3: return NamedKey::kDelete;
    case 4: case 8: return NamedKey::kEnd;
    case 5: return NamedKey::kPgUp;
    case 6: return NamedKey::kPgDn;
    case 11: return NamedKey::kF1;
    case 12: return NamedKey::kF2;
    case 13: return NamedKey::kF3;
    case 14: return NamedKey::kF4;
    case 15: return NamedKey::kF5;
    case 17: return NamedKey::kF6;
    case 18: return NamedKey::kF7;
    case 19: return NamedKey::kF8;
    case 20: return NamedKey::kF9;
    case 21: return NamedKey::kF10;
    case 23: return NamedKey::kF11;
    case 24: return NamedKey::kF12;
    default: return std::nullopt;
  }
}

// Final letters of CSI and SS3 key sequences.
std::optional<NamedKey> LetterKey(uint8_t f) {
  switch (f) {
    case 'A': return NamedKey::kUp;
    case 'B': return NamedKey::kDown;
    case 'C': return NamedKey::kRight;
    case 'D': return NamedKey::kLeft;
    case 'H': return NamedKey::kHome;
    case 'F': return NamedKey::kEnd;
    case 'P': return NamedKey::kF1;
    case 'Q': return NamedKey::kF2;
    case 'R': return NamedKey::kF3;
    case 'S': return NamedKey::kF4;
    default: return std::nullopt;
  }
}

// Keypad keys in application mode (SS3 j..y, SS3 X) and the characters they stand for.
uint8_t KeypadChar(uint8_t f) {
  if (f >= 'p' && f <= 'y') return static_cast<uint8_t>('0' + (f - 'p'));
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

constexpr bool IsLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

Key CharKey(const InputToken& t) {
  if (t.alt) {
    if (t.ch == '\t') return TypedKey(NamedKey::kTab, {.shift = true});  // the Linux console's
    if (IsLetter(t.ch)) return BiosCharKey(static_cast<uint8_t>(t.ch), {.alt = true});
    return kNoKey;
  }
  // Every control byte is its Ctrl key (CR is Enter, LF Ctrl+Enter, 9 Tab, 12 Ctrl+L); NUL,
  // Ctrl+Space, has no plain DOS key and gives none.
  if (t.ch == 0x7F) return BiosCharKey(0x08, {});
  if (t.ch < 0x80) return BiosCharKey(static_cast<uint8_t>(t.ch), {});
  const int c = UnicodeToCp437(t.ch);
  return c >= 0x20 ? BiosCharKey(static_cast<uint8_t>(c), {}) : kNoKey;
}

Key CsiKey(const InputToken& t) {
  const int* p = t.params;
  switch (t.final) {
    case '~':
      if (t.n == 1 || t.n == 2) return Modified(TildeKey(p[0]), t.n == 2 ? p[1] - 1 : 0);
      return kNoKey;
    case '$':  // rxvt: Shift on a tilde key
      return Modified(TildeKey(p[0]), kShift);
    case '^':  // rxvt: Ctrl on a tilde key
    case '@':  // rxvt: Ctrl+Shift
      if (t.n == 1) return Modified(TildeKey(p[0]), t.final == '^' ? kCtrl : kCtrl | kShift);
      return kNoKey;
    case 'Z':
      if (t.n == 0) return TypedKey(NamedKey::kTab, {.shift = true});
      return kNoKey;
    case 'R':  // a cursor position report (or an xterm F3 with modifiers: the same bytes)
      return kNoKey;
    default: break;
  }
  const std::optional<NamedKey> k = LetterKey(t.final);
  // "CSI P" to "CSI S" alone are no F1-F4.
  if (t.n == 0 && k && *k < NamedKey::kF1) return Modified(k, 0);
  if (t.n == 2 && p[0] <= 1) return Modified(k, p[1] - 1);
  return kNoKey;
}

Key Ss3Key(const InputToken& t) {
  if (t.n > 2) return kNoKey;
  // Old modifier forms: SS3 m X and SS3 1 ; m X.
  const int mods = t.n == 0 ? 0 : (t.n == 1 ? t.params[0] : t.params[1]) - 1;
  if (const std::optional<NamedKey> k = LetterKey(t.final)) return Modified(k, mods);
  if (t.n != 0) return kNoKey;
  if (t.final == 'M') return BiosCharKey('\r', {});  // keypad Enter
  if (t.final >= 'a' && t.final <= 'd') {
    // rxvt: Ctrl + Up, Down, Right, Left.
    static constexpr NamedKey kArrows[] = {NamedKey::kUp, NamedKey::kDown, NamedKey::kRight,
                                           NamedKey::kLeft};
    return Modified(kArrows[t.final - 'a'], kCtrl);
  }
  if (const uint8_t c = KeypadChar(t.final)) return BiosCharKey(c, {});
  return kNoKey;
}

}  // namespace

Key TerminalKey(const InputToken& t) {
  switch (t.kind) {
    case InputToken::kChar: return CharKey(t);
    case InputToken::kCsi: return CsiKey(t);
    case InputToken::kSs3: return Ss3Key(t);
    case InputToken::kLinuxFunction: {
      static constexpr NamedKey kF1ToF5[] = {NamedKey::kF1, NamedKey::kF2, NamedKey::kF3,
                                             NamedKey::kF4, NamedKey::kF5};
      if (t.final >= 'A' && t.final <= 'E') return TypedKey(kF1ToF5[t.final - 'A'], {});
      return kNoKey;
    }
    case InputToken::kMouse:
    case InputToken::kFocusOut: break;
  }
  return kNoKey;
}

}  // namespace pc
