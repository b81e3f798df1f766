// The VGA canvas: glyph pixels from the font table, the 9th column, exact colours, the cursor,
// the pointer, blink phases and drawing only what changed.
#include "platform/browser/text_canvas.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/browser/vga_font.h"
#include "platform/machine.h"
#include "support/headless_fixture.h"

namespace {

using pc::CanvasPixel;
using pc::kVgaRgb;

// Each test gets its own fixture, so each draws the shared machine's video into a fresh canvas.
class CanvasTest : public test::HeadlessTest {
 protected:
  pc::Machine& m = pc::machine();
  std::unique_ptr<pc::TextCanvas> canvas = std::make_unique<pc::TextCanvas>();
  uint32_t px(int x, int y) const { return canvas->pixel(x, y); }
};

TEST_F(CanvasTest, AGlyphIsTheFontTablesBitsInTheCellsColours) {
  m.set_cursor_visible(false);
  m.video.put(5, 3, 'A', 0x1E);  // yellow on blue
  canvas->draw(m, 0);
  // Cells are 9 pixels wide and 16 high here, so cell (5,3) starts at pixel (45,48).
  const int x0 = 5 * 9, y0 = 3 * 16;
  for (int line = 0; line < 16; ++line) {
    for (int x = 0; x < 8; ++x) {
      // The font row's most significant bit is the leftmost pixel.
      const bool on = pc::kVgaFont16['A'][line] & (0x80 >> x);
      // Attribute 0x1E: low nibble 14 is the foreground, high nibble 1 the background.
      EXPECT_EQ(px(x0 + x, y0 + line), CanvasPixel(on ? kVgaRgb[14] : kVgaRgb[1]))
          << "line " << line << " x " << x;
    }
    EXPECT_EQ(px(x0 + 8, y0 + line), CanvasPixel(kVgaRgb[1])) << "9th column is background";
  }
  // On a little-endian host, 0xFF0055AA lies in memory as AA 55 00 FF: red, green, blue of
  // 0xAA5500, then opaque alpha.
  EXPECT_EQ(CanvasPixel(0xAA5500), 0xFF0055AAu) << "RGBA bytes in memory order";
}

TEST_F(CanvasTest, LineDrawingCharactersRepeatTheirEighthColumn) {
  m.set_cursor_visible(false);
  struct Case {
    uint8_t ch;
    bool extends;
  };
  const Case cases[] = {{0xC4, true}, {0xDB, true}, {0xDF, true}, {0xB0, false}, {0xB3, false},
                        {0xBF, false}, {'-', false}};
  for (const Case& c : cases) {
    m.video.put(0, 0, c.ch, 0x07);
    canvas->draw(m, 0);
    for (int line = 0; line < 16; ++line) {
      const bool eighth = pc::kVgaFont16[c.ch][line] & 1;
      // Column 8 repeats the glyph's eighth column only for the characters marked to extend; every
      // other character leaves it in the background.
      const bool want = c.extends && eighth;
      EXPECT_EQ(px(8, line), CanvasPixel(want ? kVgaRgb[7] : kVgaRgb[0]))
          << std::hex << int(c.ch) << " line " << std::dec << line;
    }
  }
}

TEST_F(CanvasTest, FiftyLineModeUsesTheEightPixelFont) {
  m.set_mode(pc::kModeC4350);
  m.set_cursor_visible(false);
  m.video.put(0, 49, 0xDB, 0x0C);
  canvas->draw(m, 0);
  EXPECT_EQ(canvas->cell_height(), 8);
  // With 8-pixel cells, row 49 spans pixel rows 392 to 399, and row 48 ends at 391.
  EXPECT_EQ(px(0, 399), CanvasPixel(kVgaRgb[12]));
  EXPECT_EQ(px(0, 392), CanvasPixel(kVgaRgb[12]));
  EXPECT_EQ(px(0, 391), CanvasPixel(kVgaRgb[0])) << "row 48 untouched";
}

TEST_F(CanvasTest, TheCursorIsAnUnderlineInTheForegroundColourOverThePixels) {
  m.video.put(2, 1, ' ', 0xCF);  // blinking white on red
  m.set_cursor(2, 1);
  canvas->draw(m, pc::kBlinkPhaseUs);  // the blink's off phase changes nothing of the cursor
  const pc::CursorBar want{true, 18, 16 + 13, 9, 2, kVgaRgb[15]};
  EXPECT_EQ(canvas->cursor(), want);
  EXPECT_EQ(px(2 * 9 + 4, 16 + 13), CanvasPixel(kVgaRgb[4])) << "not in the pixels";
  // UINT64_MAX means no blink change is ever due.
  EXPECT_EQ(canvas->next_change_us(0), UINT64_MAX) << "a blank never blinks; the cursor is not a pixel";

  m.set_mode(pc::kModeC4350);
  m.set_cursor(0, 49);
  canvas->draw(m, 0);
  // 49*8+6 is 398; in the 8-pixel font the bar is still 2 high.
  EXPECT_EQ(canvas->cursor().y, 49 * 8 + 6);
  EXPECT_EQ(canvas->cursor().h, 2);
  m.set_cursor_visible(false);
  canvas->draw(m, 0);
  EXPECT_FALSE(canvas->cursor().shown);
}

TEST_F(CanvasTest, BlinkingTextAndThePointerAsTheAdapterShowsThem) {
  m.set_cursor_visible(false);
  // 0x8E sets the blink bit over background 0 and foreground 14.
  m.video.put(0, 0, 0xDB, 0x8E);  // blinking yellow block on black
  canvas->draw(m, 0);
  EXPECT_EQ(px(3, 3), CanvasPixel(kVgaRgb[14]));
  // Asked at time 5, the next change is the first phase boundary.
  EXPECT_EQ(canvas->next_change_us(5), pc::kBlinkPhaseUs);
  canvas->draw(m, pc::kBlinkPhaseUs);
  EXPECT_EQ(px(3, 3), CanvasPixel(kVgaRgb[0])) << "off phase: the glyph in its background";

  m.video.put(40, 12, ' ', 0x17);
  m.mouse.host_report(40, 12, 0);
  pc::Regs show;
  show.ax = 1;
  // Function 1 in ax shows the pointer, which host_report placed on cell (40,12).
  m.mouse.interrupt(show);
  canvas->draw(m, 0);
  EXPECT_EQ(px(40 * 9 + 4, 12 * 16 + 8), CanvasPixel(kVgaRgb[6])) << "blue becomes brown";
}

TEST_F(CanvasTest, OnlyChangedCellsAreDrawnAgain) {
  m.set_cursor_visible(false);
  EXPECT_FALSE(canvas->draw(m, 0).empty()) << "the first frame is all of it";
  EXPECT_TRUE(canvas->draw(m, 0).empty());
  m.video.put(10, 2, 'x', 0x07);
  m.video.put(12, 4, 'y', 0x07);
  const pc::PixelRect r = canvas->draw(m, 0);
  // The rectangle joins cells (10,2) and (12,4): x 90 and y 32, three cells wide (27) and three
  // rows high (48).
  EXPECT_EQ(r.x, 90);
  EXPECT_EQ(r.y, 32);
  EXPECT_EQ(r.w, 27);
  EXPECT_EQ(r.h, 48);
  canvas->invalidate();
  // After invalidate the whole width is redrawn: 80 cells of 9 pixels.
  EXPECT_EQ(canvas->draw(m, 0).w, 720);
}

}  // namespace
