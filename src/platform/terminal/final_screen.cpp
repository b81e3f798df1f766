#include "platform/terminal/final_screen.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/terminal/sgr.h"
#include "platform/vga_look.h"

namespace pc {
namespace {

// The colours of a cell DOS never coloured: light grey on black.
constexpr Pen kDosDefault{7, 0};

// A cell as it stays on the screen: blinking glyphs steady.
CellLook Steady(const VideoMemory& v, int col, int row) {
  return LookOf(v.ch(col, row), v.attr(col, row), false);
}

// A cell that looks like nothing on a black terminal: a blank glyph on black.
bool Empty(const CellLook& look) { return BlankGlyph(look.glyph) && look.bg == 0; }

}  // namespace

int FinalScreenRows(const Machine& m) {
  const VideoMemory& v = m.video;
  auto empty_row = [&](int row) {
    for (int col = 0; col < kColumns; ++col)
      if (!Empty(Steady(v, col, row))) return false;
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
    while (end > 0 && Empty(Steady(v, end - 1, row))) --end;
    Pen pen;  // SGR 0 ended the previous line: the terminal's own colours
    bool own_colours = true;
    for (int col = 0; col < end; ++col) {
      const CellLook look = Steady(v, col, row);
      if (look.fg == kDosDefault.fg && look.bg == kDosDefault.bg) {
        // What DOS showed in its default colours stays in the reader's: light grey on black
        // would be a black bar on a light terminal.
        if (!own_colours) out += "\x1b[0m";
        own_colours = true;
        pen = Pen{};
      } else {
        const Pen cell{look.fg, look.bg};
        AppendSgr(out, pen, cell, ColorDepth::k16);
        pen = cell;
        own_colours = false;
      }
      char utf8[4];
      out.append(utf8, Cp437ToUtf8(look.glyph, utf8));
    }
    // Reset before the line break: a scrolling newline would fill the new line with the
    // current background.
    out += "\x1b[0m\r\n";
  }
}

}  // namespace pc
