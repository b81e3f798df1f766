#include "cell_size.h"

#include <cmath>

namespace picview {
namespace {

// Cells a font can have: a few pixels to a few hundred a side, from square to four times as
// tall as wide. Anything else is a garbled answer, not a cell.
constexpr double kMaxSide = 512, kMinTall = 1.0, kMaxTall = 4.0;

CellSize Plausible(CellSize c) {
  if (!c.known() || c.w > kMaxSide || c.h > kMaxSide || c.h < c.w * kMinTall ||
      c.h > c.w * kMaxTall)
    return {};
  return c;
}

}  // namespace

CellSize CellFromAnswers(const Probed& answers, int cols, int rows) {
  if (const CellSize c = Plausible({static_cast<double>(answers.cell_px.w),
                                    static_cast<double>(answers.cell_px.h)});
      c.known())
    return c;
  const pc::CapabilityProbe::Size& px = answers.window_px;
  const bool text_told = answers.text_cells.w > 0 && answers.text_cells.h > 0;
  const int across = text_told ? answers.text_cells.w : cols;
  const int down = text_told ? answers.text_cells.h : rows;
  if (px.w <= 0 || px.h <= 0 || across <= 0 || down <= 0) return {};
  return Plausible({static_cast<double>(px.w) / across, static_cast<double>(px.h) / down});
}

Screen WithPixels(Screen window, CellSize cell) {
  if ((window.px_w > 0 && window.px_h > 0) || !cell.known()) return window;
  window.px_w = static_cast<int>(std::lround(cell.w * window.cols));
  window.px_h = static_cast<int>(std::lround(cell.h * window.rows));
  return window;
}

}  // namespace picview
