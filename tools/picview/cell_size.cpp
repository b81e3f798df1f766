#include "cell_size.h"

#include <cmath>

namespace picview {
namespace {

// Cells a font can have: from the 4x6 of the smallest bitmap fonts to a few hundred pixels a
// side, from square to four times as tall as wide. Anything else is a garbled or hostile
// answer, not a cell; the floor also keeps a graphics row at least a sixel band tall.
constexpr double kMinWide = 4, kMinTall = 6, kMaxSide = 512, kMinAspect = 1.0, kMaxAspect = 4.0;
// When the terminal does not say: a usual 1:2 cell.
constexpr CellSize kUsualCell{10, 20};

}  // namespace

CellSize Plausible(CellSize c) {
  // Written so that a NaN fails every test.
  if (!(c.w >= kMinWide && c.h >= kMinTall && c.w <= kMaxSide && c.h <= kMaxSide &&
        c.h >= c.w * kMinAspect && c.h <= c.w * kMaxAspect))
    return {};
  return c;
}

CellSize CellFromAnswers(const Probed& answers, int cols, int rows) {
  const pc::CapabilityProbe& told = answers.probe;
  if (const CellSize c = Plausible({static_cast<double>(told.cell_px().w),
                                    static_cast<double>(told.cell_px().h)});
      c.known())
    return c;
  const pc::CapabilityProbe::Size px = told.window_px();
  const pc::CapabilityProbe::Size text = told.text_cells();
  const bool text_told = text.w > 0 && text.h > 0;
  const int across = text_told ? text.w : cols;
  const int down = text_told ? text.h : rows;
  if (px.w <= 0 || px.h <= 0 || across <= 0 || down <= 0) return {};
  return Plausible({static_cast<double>(px.w) / across, static_cast<double>(px.h) / down});
}

namespace {

CellSize WindowCell(const Screen& s) {
  if (s.cols <= 0 || s.rows <= 0 || s.px_w <= 0 || s.px_h <= 0) return {};
  return Plausible({static_cast<double>(s.px_w) / s.cols, static_cast<double>(s.px_h) / s.rows});
}

}  // namespace

CellSize CellOf(const Screen& screen) {
  const CellSize c = WindowCell(screen);
  return c.known() ? c : kUsualCell;
}

Screen WithPixels(Screen window, CellSize cell) {
  if (WindowCell(window).known()) return window;
  cell = Plausible(cell);
  if (!cell.known() || window.cols <= 0 || window.rows <= 0) {
    window.px_w = window.px_h = 0;
    return window;
  }
  // At most 512 pixels a cell and 65535 cells a side: within an int.
  window.px_w = static_cast<int>(std::lround(cell.w * window.cols));
  window.px_h = static_cast<int>(std::lround(cell.h * window.rows));
  return window;
}

}  // namespace picview
