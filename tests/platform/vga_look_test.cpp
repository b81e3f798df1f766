// How the adapter shows a cell: the pointer's inversion, the blink phases, blank glyphs, and
// the cursor's scan lines.
#include "platform/vga_look.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/headless_fixture.h"

namespace {

class VgaLookTest : public test::HeadlessTest {};

TEST_F(VgaLookTest, CellsAsTheAdapterShowsThem) {
  pc::Machine& m = pc::machine();
  struct Case {
    uint8_t ch, attr;
    bool blink_off;
    pc::CellLook want;
  };
  const Case cases[] = {
      {'A', 0x1E, false, {'A', 14, 1, false}},
      {'A', 0x9E, false, {'A', 14, 1, true}},   // blinking, on phase
      {'A', 0x9E, true, {'A', 1, 1, true}},     // off phase: glyph in its background
      {' ', 0x9E, true, {' ', 14, 1, false}},   // a blank never blinks
      {0xDB, 0xF7, true, {0xDB, 7, 7, false}},  // fg == bg: nothing to see change
      {'x', 0xFF, false, {'x', 15, 7, true}},   // bright white on light grey, blink bit
  };
  for (const Case& c : cases) {
    m.video.put(3, 4, c.ch, c.attr);
    EXPECT_EQ(pc::LookAt(m, 3, 4, c.blink_off), c.want) << std::hex << int(c.attr);
  }
}

TEST_F(VgaLookTest, ThePointerShowsItsCellInTheComplementaryColours) {
  pc::Machine& m = pc::machine();
  m.video.put(10, 5, 'Q', 0x1E);  // yellow on blue
  m.mouse.host_report(10, 5, 0);
  pc::Regs show;
  show.ax = 1;
  m.mouse.interrupt(show);
  ASSERT_TRUE(m.mouse.pointer_shown());
  const pc::CellLook look = pc::LookAt(m, 10, 5, false);
  EXPECT_EQ(look.fg, 0x1);  // (0x1E & 0x77) ^ 0x77 = 0x61: blue on brown
  EXPECT_EQ(look.bg, 0x6);
  EXPECT_EQ(pc::LookAt(m, 11, 5, false).bg, 0) << "only the pointer's cell";
}

TEST_F(VgaLookTest, PhasesFollowTheSeventyHertzFrame) {
  EXPECT_FALSE(pc::BlinkOff(0));
  EXPECT_FALSE(pc::BlinkOff(pc::kBlinkPhaseUs - 1));
  EXPECT_TRUE(pc::BlinkOff(pc::kBlinkPhaseUs));
  EXPECT_EQ(pc::NextBlinkFlipUs(1), pc::kBlinkPhaseUs);
  EXPECT_EQ(pc::kBlinkPhaseUs, 2 * pc::kCursorPhaseUs);
}

TEST_F(VgaLookTest, TheCursorIsAnUnderlineOnTheCellsLowerLines) {
  pc::Machine& m = pc::machine();
  m.set_cursor(7, 2);
  pc::CursorLook c = pc::CursorAt(m, 16);
  EXPECT_TRUE(c.shown);
  EXPECT_EQ(c.col, 7);
  EXPECT_EQ(c.row, 2);
  EXPECT_EQ(c.first_line, 13);
  EXPECT_EQ(c.last_line, 14);
  c = pc::CursorAt(m, 8);
  EXPECT_EQ(c.first_line, 6);
  EXPECT_EQ(c.last_line, 7);
  m.set_cursor_visible(false);
  EXPECT_FALSE(pc::CursorAt(m, 16).shown);
}

}  // namespace
