// Which BIOS keyboard code (ASCII byte and scan code) a key gives, with its modifiers. Every
// host's input ends here: the terminal's decoded escape sequences, the browser's key events.
#pragma once
#include <cstdint>

#include "platform/keyboard.h"

namespace pc {

// The keys that are not characters.
enum class NamedKey : uint8_t {
  kEsc, kEnter, kTab, kBackspace, kSpace,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kInsert, kDelete,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
  bool other = false;  // a modifier the PC keyboard lacks (Meta, Super ...): nothing is typed
};

// The code the BIOS files in its buffer for a named key: that of the strongest modifier held,
// Alt over Ctrl over Shift, which for many keys is the unmodified code (the enhanced keyboard
// hides Shift from its grey keys, so Shift+Up is Up). {0, 0} where the BIOS files nothing.
Key BiosKey(NamedKey k, Modifiers m);

// What a program reading keys as getch does, through the original keyboard call, is given for
// a named key: the BIOS's code, unless only the enhanced keyboard call gives it (F11, Ctrl+Up,
// Alt+Esc), which the original call skips. {0, 0}: nothing is typed. Every host types named
// keys through this, so a key does the same in a terminal and in the page.
Key TypedKey(NamedKey k, Modifiers m);

// The BIOS code of a character key (a code page 437 byte): Ctrl with a letter gives its
// control code, Alt with a letter or digit gives 0 and the key's scan code. Every code it
// gives is one the original keyboard call passes on.
Key BiosCharKey(uint8_t ch, Modifiers m);

// The scan code of the key that types a letter or digit, 0 for others.
uint8_t ScanOfCharKey(uint8_t ch);

// Whether the PC/AT keyboard's BIOS already gave this code, so that a program reading keys
// through the original keyboard call sees it. F11, F12 and the combinations the enhanced
// keyboard added (codes from 85h up, such as Ctrl+Up; Alt with Esc, Backspace or Enter) come
// only through the enhanced call.
bool ClassicBiosCode(Key k);

}  // namespace pc
