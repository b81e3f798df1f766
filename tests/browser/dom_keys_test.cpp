// Browser key events to BIOS codes.
#include "platform/browser/dom_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(DomKeysTest, EventsGiveTheBiosCodes) {
  struct Case {
    const char* key;
    const char* code;
    // Modifiers run shift, ctrl, alt, as the Shift and Ctrl+L rows show.
    pc::Modifiers mods;
    bool typed;
    // ascii and scan are the BIOS key's two bytes; a row with typed false only checks that
    // KeyFromDom refuses the event.
    uint8_t ascii, scan;
  };
  const Case cases[] = {
      {"Escape", "Escape", {}, true, 0x1B, 0x01},
      {"Enter", "NumpadEnter", {}, true, 0x0D, 0x1C},
      {"ArrowDown", "ArrowDown", {}, true, 0, 0x50},
      {"PageUp", "PageUp", {}, true, 0, 0x49},
      {"End", "End", {}, true, 0, 0x4F},
      {"F10", "F10", {}, true, 0, 0x44},
      {" ", "Space", {}, true, ' ', 0},
      {"y", "KeyY", {}, true, 'y', 0},
      {"N", "KeyN", {true, false, false}, true, 'N', 0},
      {"l", "KeyL", {false, true, false}, true, 0x0C, 0},   // Ctrl+L
      {"x", "KeyX", {false, false, true}, true, 0, 0x2D},   // Alt+X
      {"≈", "KeyX", {false, false, true}, true, 0, 0x2D},   // Alt changes the character on macOS
      {"é", "Quote", {}, true, 0x82, 0},                    // code page 437's é
      {"€", "KeyE", {}, false, 0, 0},                       // no code page 437 form
      {"Shift", "ShiftLeft", {true, false, false}, false, 0, 0},
      {"Dead", "BracketLeft", {}, false, 0, 0},
      {"Unidentified", "", {}, false, 0, 0},
  };
  for (const Case& c : cases) {
    pc::Key k;
    // ASSERT ends the whole test at the first wrong verdict, since k would be meaningless.
    ASSERT_EQ(pc::KeyFromDom(c.key, c.code, c.mods, &k), c.typed) << c.key;
    // A refused event leaves k unchecked.
    if (!c.typed) continue;
    EXPECT_EQ(k.ascii, c.ascii) << c.key;
    EXPECT_EQ(k.scan, c.scan) << c.key;
  }
}

}  // namespace
