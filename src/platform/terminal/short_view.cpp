/*
 * Chooses which 24 of the PC's 25 rows a window one row short shows. ShortView::follow gathers
 * this frame's facts from the machine: the cursor and pointer rows, whether the first and last
 * rows changed, and whether the last row is blank. ShortViewTop then applies the rule to them.
 * follow keeps copies of both edge rows so that the next frame can compare against them.
 */
#include "platform/terminal/short_view.h"

#include <cstring>

#include "platform/machine.h"
#include "platform/vga_look.h"

namespace pc {
namespace {

constexpr int kLastRow = 24;

}  // namespace

int ShortViewTop(const ShortViewFacts& f, int current) {
  // The cursor is checked before the pointer, so a cursor on row 0 wins over a pointer on row 24.
  for (const int row : {f.cursor_row, f.pointer_row}) {
    if (row == 0) return kViewFromRow1;
    if (row == kLastRow) return kViewFromRow2;
  }
  if (f.top_changed != f.bottom_changed) return f.top_changed ? kViewFromRow1 : kViewFromRow2;
  if (f.top_changed) return f.bottom_blank ? kViewFromRow1 : kViewFromRow2;
  return current;
}

int ShortView::follow(const Machine& m) {
  // In other modes the view stays put, and the kept edge rows are not updated.
  if (m.video.rows() != kLastRow + 1) return top_;
  const uint8_t* top = m.video.bytes();
  const uint8_t* bottom = top + kLastRow * kRowBytes;
  ShortViewFacts f;
  const Cursor& cur = m.cursor();
  if (cur.visible) f.cursor_row = cur.row;
  if (m.mouse.pointer_shown()) f.pointer_row = m.mouse.pointer_row();
  // The first frame is a new screen: both rows count as changed.
  f.top_changed = !known_ || std::memcmp(edges_[0], top, kRowBytes) != 0;
  f.bottom_changed = !known_ || std::memcmp(edges_[1], bottom, kRowBytes) != 0;
  f.bottom_blank = true;
  for (int col = 0; col < kColumns && f.bottom_blank; ++col)
    f.bottom_blank = BlankGlyph(bottom[2 * col]) && (bottom[2 * col + 1] & 0x70) == 0;
  std::memcpy(edges_[0], top, kRowBytes);
  std::memcpy(edges_[1], bottom, kRowBytes);
  known_ = true;
  top_ = ShortViewTop(f, top_);
  return top_;
}

}  // namespace pc
