/*
 * Turns video memory, the mouse pointer and the cursor into what the adapter shows. ScreenLook
 * finds the pointer's cell once, so at() only compares each cell with it. LookAt builds a fresh
 * ScreenLook for every single cell.
 */
#include "platform/vga_look.h"

#include "platform/machine.h"

namespace pc {

ScreenLook::ScreenLook(const Machine& m, bool blink_off) : m_(m), blink_off_(blink_off) {
  if (m.mouse.pointer_shown()) {
    pointer_col_ = m.mouse.pointer_col();
    pointer_row_ = m.mouse.pointer_row();
  }
}

CellLook ScreenLook::at(int col, int row) const {
  uint8_t attr = m_.video.attr(col, row);
  if (col == pointer_col_ && row == pointer_row_) attr = PointerAttr(attr);
  return LookOf(m_.video.ch(col, row), attr, blink_off_);
}

CellLook LookAt(const Machine& m, int col, int row, bool blink_off) {
  return ScreenLook(m, blink_off).at(col, row);
}

CursorLook CursorAt(const Machine& m, int cell_height) {
  CursorLook c;
  const Cursor& cur = m.cursor();
  // A column outside 0..kColumns-1 or a row past the current row count hides the cursor, but col
  // and row are still copied as they are.
  c.shown = cur.visible && cur.col >= 0 && cur.col < kColumns && cur.row >= 0 &&
            cur.row < m.video.rows();
  c.col = cur.col;
  c.row = cur.row;
  // The BIOS's normal cursor: lines 13-14 of a 16-line cell, 6-7 of an 8-line one.
  c.last_line = cell_height - (cell_height > 8 ? 2 : 1);
  c.first_line = c.last_line - 1;
  return c;
}

}  // namespace pc
