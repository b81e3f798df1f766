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

constexpr Row kRows[] = {
    /* Esc       */ {K(0x1B, 0x01), K(0x1B, 0x01), K(0x1B, 0x01), K(0, 0x01)},
    /* Enter     */ {K(0x0D, 0x1C), K(0x0D, 0x1C), K(0x0A, 0x1C), K(0, 0x1C)},
    /* Tab       */ {K(0x09, 0x0F), K(0, 0x0F), K(0, 0x94), K(0, 0xA5)},
    /* Backspace */ {K(0x08, 0x0E), K(0x08, 0x0E), K(0x7F, 0x0E), K(0, 0x0E)},
    /* Space     */ {K(0x20, 0x39), K(0x20, 0x39), K(0x20, 0x39), K(0x20, 0x39)},
    /* Up        */ {K(0, 0x48), K(0, 0x48), K(0, 0x8D), K(0, 0x98)},
    /* Down      */ {K(0, 0x50), K(0, 0x50), K(0, 0x91), K(0, 0xA0)},
    /* Left      */ {K(0, 0x4B), K(0, 0x4B), K(0, 0x73), K(0, 0x9B)},
    /* Right     */ {K(0, 0x4D), K(0, 0x4D), K(0, 0x74), K(0, 0x9D)},
    /* Home      */ {K(0, 0x47), K(0, 0x47), K(0, 0x77), K(0, 0x97)},
    /* End       */ {K(0, 0x4F), K(0, 0x4F), K(0, 0x75), K(0, 0x9F)},
    /* PgUp      */ {K(0, 0x49), K(0, 0x49), K(0, 0x84), K(0, 0x99)},
    /* PgDn      */ {K(0, 0x51), K(0, 0x51), K(0, 0x76), K(0, 0xA1)},
    /* Insert    */ {K(0, 0x52), K(0, 0x52), K(0, 0x92), K(0, 0xA2)},
    /* Delete    */ {K(0, 0x53), K(0, 0x53), K(0, 0x93), K(0, 0xA3)},
    /* F1        */ {K(0, 0x3B), K(0, 0x54), K(0, 0x5E), K(0, 0x68)},
    /* F2        */ {K(0, 0x3C), K(0, 0x55), K(0, 0x5F), K(0, 0x69)},
    /* F3        */ {K(0, 0x3D), K(0, 0x56), K(0, 0x60), K(0, 0x6A)},
    /* F4        */ {K(0, 0x3E), K(0, 0x57), K(0, 0x61), K(0, 0x6B)},
    /* F5        */ {K(0, 0x3F), K(0, 0x58), K(0, 0x62), K(0, 0x6C)},
    /* F6        */ {K(0, 0x40), K(0, 0x59), K(0, 0x63), K(0, 0x6D)},
    /* F7        */ {K(0, 0x41), K(0, 0x5A), K(0, 0x64), K(0, 0x6E)},
    /* F8        */ {K(0, 0x42), K(0, 0x5B), K(0, 0x65), K(0, 0x6F)},
    /* F9        */ {K(0, 0x43), K(0, 0x5C), K(0, 0x66), K(0, 0x70)},
    /* F10       */ {K(0, 0x44), K(0, 0x5D), K(0, 0x67), K(0, 0x71)},
    /* F11       */ {K(0, 0x85), K(0, 0x87), K(0, 0x89), K(0, 0x8B)},
    /* F12       */ {K(0, 0x86), K(0, 0x88), K(0, 0x8A), K(0, 0x8C)},
};
static_assert(sizeof kRows / sizeof kRows[0] == static_cast<int>(NamedKey::kF12) + 1);

// Scan codes of the letter keys A-Z and the digit keys 0-9 (US layout, as the BIOS numbers them).
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

}  // namespace

Key BiosKey(NamedKey k, Modifiers m) {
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

Key BiosCharKey(uint8_t ch, Modifiers m) {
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

}  // namespace pc
