#include "platform/key_map.h"

namespace pc {
namespace {

// Per named key: {ascii, scan} plain, with Shift, with Ctrl, with Alt. A zero scan means the
// BIOS gives nothing for that combination.
struct Row {
  Key plain, shift, ctrl, alt;
};
constexpr Key K(uint8_t ascii, uint8_t scan) { return Key{ascii, scan}; }
constexpr Key kNone{0, 0};
static_assert(scan::kF10 == scan::kF1 + 9);
// F1-F10 (n = 0-9): each modifier's codes are a run of ten.
constexpr Row F(int n) {
  const auto at = [n](int first) { return K(0, static_cast<uint8_t>(first + n)); };
  return Row{at(scan::kF1), at(0x54), at(0x5E), at(0x68)};
}

constexpr Row kRows[] = {
    /* Esc       */ {K(0x1B, scan::kEsc), K(0x1B, scan::kEsc), K(0x1B, scan::kEsc), K(0, scan::kEsc)},
    /* Enter     */ {K(0x0D, scan::kEnter), K(0x0D, scan::kEnter), K(0x0A, scan::kEnter),
                     K(0, scan::kEnter)},
    /* Tab       */ {K(0x09, scan::kTab), K(0, scan::kTab), K(0, 0x94), K(0, 0xA5)},
    /* Backspace */ {K(0x08, scan::kBackspace), K(0x08, scan::kBackspace), K(0x7F, scan::kBackspace),
                     K(0, scan::kBackspace)},
    /* Space     */ {K(0x20, scan::kSpace), K(0x20, scan::kSpace), K(0x20, scan::kSpace), K(0x20, scan::kSpace)},
    /* Up        */ {K(0, scan::kUp), K(0, scan::kUp), K(0, 0x8D), K(0, 0x98)},
    /* Down      */ {K(0, scan::kDown), K(0, scan::kDown), K(0, 0x91), K(0, 0xA0)},
    /* Left      */ {K(0, scan::kLeft), K(0, scan::kLeft), K(0, 0x73), K(0, 0x9B)},
    /* Right     */ {K(0, scan::kRight), K(0, scan::kRight), K(0, 0x74), K(0, 0x9D)},
    /* Home      */ {K(0, scan::kHome), K(0, scan::kHome), K(0, 0x77), K(0, 0x97)},
    /* End       */ {K(0, scan::kEnd), K(0, scan::kEnd), K(0, 0x75), K(0, 0x9F)},
    /* PgUp      */ {K(0, scan::kPgUp), K(0, scan::kPgUp), K(0, 0x84), K(0, 0x99)},
    /* PgDn      */ {K(0, scan::kPgDn), K(0, scan::kPgDn), K(0, 0x76), K(0, 0xA1)},
    /* Insert    */ {K(0, scan::kInsert), K(0, scan::kInsert), K(0, 0x92), K(0, 0xA2)},
    /* Delete    */ {K(0, scan::kDelete), K(0, scan::kDelete), K(0, 0x93), K(0, 0xA3)},
    /* F1        */ F(0),
    /* F2        */ F(1),
    /* F3        */ F(2),
    /* F4        */ F(3),
    /* F5        */ F(4),
    /* F6        */ F(5),
    /* F7        */ F(6),
    /* F8        */ F(7),
    /* F9        */ F(8),
    /* F10       */ F(9),
    /* F11       */ {K(0, scan::kF11), K(0, 0x87), K(0, 0x89), K(0, 0x8B)},
    /* F12       */ {K(0, scan::kF12), K(0, 0x88), K(0, 0x8A), K(0, 0x8C)},
};
static_assert(sizeof kRows / sizeof kRows[0] == static_cast<int>(NamedKey::kF12) + 1);

// Scan codes of the letter keys A-Z and the digit keys 0-9 (US layout, as the BIOS numbers them).
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

}  // namespace

Key BiosKey(NamedKey k, Modifiers m) {
  if (m.other) return kNone;
  const Row& r = kRows[static_cast<int>(k)];
  // Alt wins over Ctrl, Ctrl over Shift, as the BIOS tests them.
  if (m.alt) return r.alt;
  if (m.ctrl) return r.ctrl;
  if (m.shift) return r.shift;
  return r.plain;
}

uint8_t ScanOfCharKey(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return kLetterScan[ch - 'a'];
  if (ch >= 'A' && ch <= 'Z') return kLetterScan[ch - 'A'];
  if (ch >= '0' && ch <= '9') return kDigitScan[ch - '0'];
  return 0;
}

Key TypedKey(NamedKey k, Modifiers m) {
  const Key code = BiosKey(k, m);
  return ClassicBiosCode(code) ? code : kNone;
}

Key BiosCharKey(uint8_t ch, Modifiers m) {
  if (m.other) return kNone;
  const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  if (m.alt) {
    // Alt+digit has its own scan codes on the BIOS (78h for 1 .. 81h for 0).
    if (ch >= '1' && ch <= '9') return Key{0, static_cast<uint8_t>(0x78 + (ch - '1'))};
    if (ch == '0') return Key{0, 0x81};
    if (letter) return Key{0, ScanOfCharKey(ch)};
    return kNone;
  }
  if (m.ctrl) {
    if (letter) return Key{static_cast<uint8_t>((ch & 0x1F)), 0};
    return kNone;
  }
  return Key{ch, 0};
}

bool ClassicBiosCode(Key k) {
  if (k.scan >= 0x85) return false;
  const bool alt_only = k.ascii == 0 && (k.scan == scan::kEsc || k.scan == scan::kBackspace ||
                                         k.scan == scan::kEnter);
  return !alt_only;
}

}  // namespace pc
