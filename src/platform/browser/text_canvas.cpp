/*
 * Paints the text screen into a 720x400 pixel buffer: draw compares each cell's look with the copy
 * of what it last drew and repaints only the cells that differ, returning the rectangle that
 * bounds them. A change of cell height or a call to invalidate makes the next draw repaint every
 * cell. The cursor is kept as a separate bar, not painted into the pixels, and next_change_us
 * tells when a blink will change the pixels with no change on the screen.
 */
#include "platform/browser/text_canvas.h"

#include <algorithm>

#include "platform/browser/vga_font.h"
#include "platform/machine.h"

namespace pc {
namespace {

// The line-drawing characters: VGA repeats their 8th pixel column in the 9th, so boxes and
// shades join; every other glyph has a background-coloured 9th column.
constexpr bool ExtendsNinthColumn(uint8_t ch) { return ch >= 0xC0 && ch <= 0xDF; }

}  // namespace

void TextCanvas::draw_cell(int col, int row, const CellLook& look) {
  // 400 pixels over 25 rows gives 16, which takes the 8x16 font; any other height takes the 8x8
  // font.
  const uint8_t* glyph = cell_height_ == 16 ? kVgaFont16[look.glyph] : kVgaFont8[look.glyph];
  const uint32_t fg = CanvasPixel(kVgaRgb[look.fg]);
  const uint32_t bg = CanvasPixel(kVgaRgb[look.bg]);
  const bool ninth = ExtendsNinthColumn(look.glyph);
  // The cell's top-left pixel: column 2 of row 1 at height 16 starts at 1*16*720 + 2*9.
  uint32_t* top = pixels_ + row * cell_height_ * kScreenWidth + col * kCellWidth;
  for (int line = 0; line < cell_height_; ++line) {
    uint32_t* p = top + line * kScreenWidth;
    const uint8_t bits = glyph[line];
    for (int x = 0; x < 8; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
    // Only line-drawing bytes copy their rightmost pixel (bit 0) into the ninth column, so a
    // horizontal line runs on unbroken into the next cell.
    p[8] = (ninth && (bits & 1)) ? fg : bg;
  }
}

PixelRect TextCanvas::draw(const Machine& m, uint64_t t_us) {
  const int rows = m.video.rows();
  const int height = kScreenHeight / rows;
  // Switching between 25 and 50 rows changes every cell's size, so the cache no longer matches the
  // pixels.
  if (height != cell_height_) {
    cell_height_ = height;
    valid_ = false;
  }
  const bool blink_off = BlinkOff(t_us);
  int left = kColumns, right = -1, top = rows, bottom = -1;
  blinking_ = false;
  const ScreenLook screen(m, blink_off);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const CellLook look = screen.at(col, row);
      // This looks at every visible cell, redrawn or not, so a blinking cell that did not change
      // still schedules the next blink flip.
      blinking_ |= look.blinks;
      if (valid_ && look == drawn_[row][col]) continue;
      drawn_[row][col] = look;
      draw_cell(col, row, look);
      left = std::min(left, col);
      right = std::max(right, col);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  valid_ = true;

  // The cursor in its cell's foreground colour, as the adapter draws it.
  const CursorLook c = CursorAt(m, cell_height_);
  cursor_ = CursorBar{};
  if (c.shown) {
    cursor_.shown = true;
    cursor_.x = c.col * kCellWidth;
    cursor_.y = c.row * cell_height_ + c.first_line;
    cursor_.w = kCellWidth;
    cursor_.h = c.last_line - c.first_line + 1;
    cursor_.rgb = kVgaRgb[LookAt(m, c.col, c.row, false).fg];  // blinking or not
  }

  if (right < 0) return {};
  // Cells in columns 3 to 5 of row 2 at height 16 give x 27, y 32, w 27, h 16.
  return PixelRect{left * kCellWidth, top * cell_height_, (right - left + 1) * kCellWidth,
                   (bottom - top + 1) * cell_height_};
}

uint64_t TextCanvas::next_change_us(uint64_t t_us) const {
  return blinking_ ? NextBlinkFlipUs(t_us) : UINT64_MAX;
}

}  // namespace pc
