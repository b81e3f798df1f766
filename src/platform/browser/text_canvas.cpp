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

void TextCanvas::draw_cell(int col, int row, const Drawn& d) {
  const uint8_t* glyph = cell_height_ == 16 ? kVgaFont16[d.look.glyph] : kVgaFont8[d.look.glyph];
  const uint32_t fg = CanvasPixel(kVgaRgb[d.look.fg]);
  const uint32_t bg = CanvasPixel(kVgaRgb[d.look.bg]);
  const bool ninth = ExtendsNinthColumn(d.look.glyph);
  uint32_t* top = pixels_ + row * cell_height_ * kScreenWidth + col * kCellWidth;
  for (int line = 0; line < cell_height_; ++line) {
    uint32_t* p = top + line * kScreenWidth;
    const bool cursor = line >= d.cursor_first && line <= d.cursor_last;
    const uint8_t bits = cursor ? 0xFF : glyph[line];
    for (int x = 0; x < 8; ++x) p[x] = (bits & (0x80 >> x)) ? fg : bg;
    p[8] = (cursor || (ninth && (bits & 1))) ? fg : bg;
  }
}

PixelRect TextCanvas::draw(const Machine& m, uint64_t t_us) {
  const int rows = m.video.rows();
  const int height = kScreenHeight / rows;
  if (height != cell_height_) {
    cell_height_ = height;
    valid_ = false;
  }
  const bool blink_off = BlinkOff(t_us);
  const CursorLook cursor = CursorAt(m, cell_height_);
  cursor_shown_ = cursor.shown;
  const bool cursor_on = cursor.shown && CursorOn(t_us);

  int left = kColumns, right = -1, top = rows, bottom = -1;
  blinking_ = false;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      Drawn d;
      d.look = LookAt(m, col, row, blink_off);
      blinking_ |= d.look.blinks;
      if (cursor_on && col == cursor.col && row == cursor.row) {
        d.cursor_first = static_cast<int8_t>(cursor.first_line);
        d.cursor_last = static_cast<int8_t>(cursor.last_line);
      }
      if (valid_ && d == drawn_[row][col]) continue;
      drawn_[row][col] = d;
      draw_cell(col, row, d);
      left = std::min(left, col);
      right = std::max(right, col);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  valid_ = true;
  if (right < 0) return {};
  return PixelRect{left * kCellWidth, top * cell_height_, (right - left + 1) * kCellWidth,
                   (bottom - top + 1) * cell_height_};
}

uint64_t TextCanvas::next_change_us(uint64_t t_us) const {
  uint64_t next = UINT64_MAX;
  if (blinking_) next = NextBlinkFlipUs(t_us);
  if (cursor_shown_) next = std::min(next, (t_us / kCursorPhaseUs + 1) * kCursorPhaseUs);
  return next;
}

}  // namespace pc
