#include "platform/vga_look.h"

#include "platform/machine.h"

namespace pc {

CellLook LookAt(const Machine& m, int col, int row, bool blink_off) {
  uint8_t attr = m.video.attr(col, row);
  if (m.mouse.pointer_shown() && col == m.mouse.pointer_col() && row == m.mouse.pointer_row())
    attr = PointerAttr(attr);
  return LookOf(m.video.ch(col, row), attr, blink_off);
}

CursorLook CursorAt(const Machine& m, int cell_height) {
  CursorLook c;
  const Cursor& cur = m.cursor();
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
