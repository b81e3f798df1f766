// The pixels of the terminal's cells, which give the picture its shape. The window size says
// them on most terminals; where it has no pixels (VTE), the terminal's answers do: the cell
// itself (CSI 16 t), else the text area's pixels over its cells (CSI 14 t and 18 t). Learned
// once: a resize changes the cells, not their size, so later sizes are scaled from it.
// Whatever the source, a cell no font has is taken as no answer at all: the terminal's
// answers come from whoever is at the other end (over SSH, any client).
#pragma once

#include "probe.h"
#include "render.h"

namespace picview {

// One cell in pixels, fractional where the text area does not divide evenly; 0 when unknown.
struct CellSize {
  double w = 0, h = 0;
  bool known() const { return w > 0 && h > 0; }
};

// The cell itself when a font can have it (4x6 pixels to 512 a side, from square to four
// times as tall as wide), else unknown.
CellSize Plausible(CellSize c);

// The cell as the answers give it: CSI 16 t's, else CSI 14 t's pixels over CSI 18 t's cells
// (or, without 18 t, over cols x rows, the window's size when it was asked). Unknown when
// the terminal said nothing usable, or a shape no font has.
CellSize CellFromAnswers(const Probed& answers, int cols, int rows);

// The cell a screen's pixels give when they give a plausible one, else the usual 10x20 cell
// assumed when the terminal does not say: what the placement and the graphics are sized by.
CellSize CellOf(const Screen& screen);

// The window with its pixels: as its size reports them when they make a plausible cell, else
// the learned cell times its cells, else none (the renderer then assumes a usual cell).
Screen WithPixels(Screen window, CellSize cell);

}  // namespace picview
