#include "platform/terminal/final_screen.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/terminal/sgr.h"
#include "platform/vga_look.h"

namespace pc {
namespace {

// A cell that looks like nothing on a black terminal: a blank glyph on black.
bool Empty(uint8_t ch, uint8_t attr) {
  return BlankGlyph(ch) && (attr & 0x70) == 0;
}

}  // namespace

int FinalScreenRows(const Machine& m) {
  const VideoMemory& v = m.video;
  auto empty_row = [&](int row) {
    for (int col = 0; col < kColumns; ++col)
      if (!Empty(v.ch(col, row), v.attr(col, row))) return false;
    return true;
  };
  int last_row = std::min(m.cursor().row, v.rows() - 1);
  for (int row = v.rows() - 1; row > last_row; --row)
    if (!empty_row(row)) {
      last_row = row;
      break;
    }
  // An empty cursor row is where the shell's prompt goes, as DOS's did.
  if (last_row > 0 && empty_row(last_row)) --last_row;
  return last_row + 1;
}

void AppendFinalScreen(const Machine& m, int term_cols, std::string& out) {
  const VideoMemory& v = m.video;
  const int width = std::min(kColumns, std::max(term_cols, 1));
  const int rows = FinalScreenRows(m);
  for (int row = 0; row < rows; ++row) {
    int end = width;
    while (end > 0 && Empty(v.ch(end - 1, row), v.attr(end - 1, row))) --end;
    Pen pen;  // SGR 0 ended the previous line
    for (int col = 0; col < end; ++col) {
      const uint8_t attr = v.attr(col, row);
      const Pen cell{static_cast<uint8_t>(attr & 0x0F), static_cast<uint8_t>((attr >> 4) & 7)};
      AppendSgr(out, pen, cell, ColorDepth::k16);
      pen = cell;
      char utf8[4];
      out.append(utf8, Cp437ToUtf8(v.ch(col, row), utf8));
    }
    // Reset before the line break: a scrolling newline would fill the new line with the
    // current background.
    out += "\x1b[0m\r\n";
  }
}

}  // namespace pc
