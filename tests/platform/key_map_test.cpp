// The BIOS codes keys give, whichever host they come from.
#include "platform/key_map.h"

#include <gtest/gtest.h>

namespace {

using pc::Key;
using pc::Modifiers;
using pc::NamedKey;

// Each named key, with at most one modifier, must give exact ascii and scan bytes from BiosKey.
// Modifiers are positional here as shift, ctrl, alt, so {false, true, false} is Ctrl.
TEST(KeyMapTest, NamedKeysGiveTheBiosCodes) {
  struct Case {
    NamedKey k;
    Modifiers m;
    uint8_t ascii, scan;
  };
  // Esc and Enter carry both bytes, and Ctrl+Enter turns 0x0D into 0x0A while keeping scan 0x1C.
  // Grey and function keys carry ascii 0, e.g. Shift+F1 0x54 and Alt+F10 0x71.
  const Case cases[] = {
      {NamedKey::kEsc, {}, 0x1B, 0x01},        {NamedKey::kEnter, {}, 0x0D, 0x1C},
      {NamedKey::kEnter, {false, true, false}, 0x0A, 0x1C},
      {NamedKey::kTab, {true, false, false}, 0, 0x0F},
      {NamedKey::kUp, {}, 0, 0x48},             {NamedKey::kPgDn, {}, 0, 0x51},
      {NamedKey::kLeft, {false, true, false}, 0, 0x73},
      {NamedKey::kF1, {}, 0, 0x3B},             {NamedKey::kF10, {}, 0, 0x44},
      {NamedKey::kF1, {true, false, false}, 0, 0x54},
      {NamedKey::kF10, {false, false, true}, 0, 0x71},
      {NamedKey::kF12, {}, 0, 0x86},            {NamedKey::kDelete, {}, 0, 0x53},
  };
  // The enum is streamed as its number so a failure names the key.
  for (const Case& c : cases) {
    const Key k = pc::BiosKey(c.k, c.m);
    EXPECT_EQ(k.ascii, c.ascii) << static_cast<int>(c.k);
    EXPECT_EQ(k.scan, c.scan) << static_cast<int>(c.k);
  }
}

// Ctrl folds a letter of either case to its control code ('l' and 'L' both give 0x0C). Alt clears
// ascii and gives a scan code instead.
TEST(KeyMapTest, CharacterKeysWithCtrlAndAlt) {
  EXPECT_EQ(pc::BiosCharKey('y', {}).ascii, 'y');
  EXPECT_EQ(pc::BiosCharKey('l', {false, true, false}).ascii, 0x0C) << "Ctrl+L";
  EXPECT_EQ(pc::BiosCharKey('L', {true, true, false}).ascii, 0x0C);
  const Key alt_x = pc::BiosCharKey('x', {false, false, true});
  EXPECT_EQ(alt_x.ascii, 0);
  EXPECT_EQ(alt_x.scan, 0x2D);
  EXPECT_EQ(pc::BiosCharKey('1', {false, false, true}).scan, 0x78);
  EXPECT_EQ(pc::BiosCharKey('0', {false, false, true}).scan, 0x81);
  // A combination without a BIOS code must come back all zeros. OR-ing the two bytes checks both
  // at once.
  const Key none = pc::BiosCharKey(';', {false, true, false});
  EXPECT_EQ(none.scan | none.ascii, 0) << "no BIOS code: nothing typed";
}

// The PC/AT BIOS's codes against those only the enhanced keyboard call gives.
TEST(KeyMapTest, ClassicCodesAreThoseOfThePcAtBios) {
  // classic says whether BiosKey's result is a PC/AT BIOS code (true) or one only the enhanced
  // keyboard gives (false).
  struct Case {
    NamedKey k;
    Modifiers m;
    bool classic;
  };
  const Case cases[] = {
      {NamedKey::kUp, {}, true},
      {NamedKey::kF10, {false, false, true}, true},    // Alt+F10, 71h
      {NamedKey::kPgUp, {false, true, false}, true},   // Ctrl+PgUp, 84h: the last one
      {NamedKey::kTab, {true, false, false}, true},    // Shift+Tab
      {NamedKey::kEnter, {false, true, false}, true},  // Ctrl+Enter, 0Ah
      {NamedKey::kSpace, {false, false, true}, true},
      {NamedKey::kF11, {}, false},
      {NamedKey::kUp, {false, true, false}, false},    // Ctrl+Up, 8Dh
      {NamedKey::kDelete, {false, true, false}, false},
      {NamedKey::kHome, {false, false, true}, false},
      {NamedKey::kEsc, {false, false, true}, false},   // Alt+Esc: scan 01h without ASCII
      {NamedKey::kBackspace, {false, false, true}, false},
      {NamedKey::kEnter, {false, false, true}, false},
      {NamedKey::kTab, {false, true, false}, false},
  };
  // ClassicBiosCode judges the Key value, so it is fed BiosKey's or BiosCharKey's output rather
  // than the named key.
  for (const Case& c : cases)
    EXPECT_EQ(pc::ClassicBiosCode(pc::BiosKey(c.k, c.m)), c.classic) << static_cast<int>(c.k);
  EXPECT_TRUE(pc::ClassicBiosCode(pc::BiosCharKey('x', {false, false, true})));
  EXPECT_TRUE(pc::ClassicBiosCode(pc::BiosCharKey('0', {false, false, true})));
}

// What the original keyboard call gives a program for a named key with modifiers: the BIOS's
// code for the strongest modifier, the plain code where the BIOS ignores the modifier, and
// nothing where only the enhanced keyboard has a code.
TEST(KeyMapTest, TypedKeysAreWhatTheOriginalKeyboardCallGives) {
  // Designated initializers leave every other flag false, so kCtrl is Ctrl alone. .other is a flag
  // no PC key matches.
  constexpr Modifiers kShift{.shift = true}, kCtrl{.ctrl = true}, kAlt{.alt = true};
  struct Case {
    const char* what;
    NamedKey k;
    Modifiers m;
    uint8_t ascii, scan;
  };
  // Where only the enhanced keyboard has a code, TypedKey returns {0, 0}: Ctrl+Up is 0x8D from
  // BiosKey but zero here. With several modifiers the strongest wins, Alt over Ctrl over Shift, so
  // Ctrl+Alt+F1 gives 0x68.
  const Case cases[] = {
      {"Up", NamedKey::kUp, {}, 0, 0x48},
      {"Shift+Up: the grey keys hide Shift", NamedKey::kUp, kShift, 0, 0x48},
      {"Shift+PgDn", NamedKey::kPgDn, kShift, 0, 0x51},
      {"Ctrl+Up: enhanced only", NamedKey::kUp, kCtrl, 0, 0},
      {"Alt+Up: enhanced only", NamedKey::kUp, kAlt, 0, 0},
      {"Ctrl+Left", NamedKey::kLeft, kCtrl, 0, 0x73},
      {"Ctrl+Shift+Left: Ctrl wins", NamedKey::kLeft, {.shift = true, .ctrl = true}, 0, 0x73},
      {"Ctrl+PgUp: the last classic code", NamedKey::kPgUp, kCtrl, 0, 0x84},
      {"Ctrl+Delete: enhanced only", NamedKey::kDelete, kCtrl, 0, 0},
      {"Shift+F1", NamedKey::kF1, kShift, 0, 0x54},
      {"Ctrl+Alt+F1: Alt wins", NamedKey::kF1, {.ctrl = true, .alt = true}, 0, 0x68},
      {"F11: enhanced only", NamedKey::kF11, {}, 0, 0},
      {"Shift+F12", NamedKey::kF12, kShift, 0, 0},
      {"Shift+Tab", NamedKey::kTab, kShift, 0, 0x0F},
      {"Ctrl+Tab: enhanced only", NamedKey::kTab, kCtrl, 0, 0},
      {"Ctrl+Esc is Esc", NamedKey::kEsc, kCtrl, 0x1B, 0x01},
      {"Alt+Esc: enhanced only", NamedKey::kEsc, kAlt, 0, 0},
      {"Shift+Enter is Enter", NamedKey::kEnter, kShift, 0x0D, 0x1C},
      {"Ctrl+Enter is line feed", NamedKey::kEnter, kCtrl, 0x0A, 0x1C},
      {"Meta+Up: no PC key", NamedKey::kUp, {.other = true}, 0, 0},
  };
  for (const Case& c : cases) {
    const Key k = pc::TypedKey(c.k, c.m);
    EXPECT_EQ(k.ascii, c.ascii) << c.what;
    EXPECT_EQ(k.scan, c.scan) << c.what;
  }
  // .other blocks character keys too: Alt+X alone is scan 0x2D, but adding .other gives 0.
  EXPECT_EQ(pc::BiosCharKey('x', {.alt = true, .other = true}).scan, 0) << "Meta+Alt+X";
}

}  // namespace
