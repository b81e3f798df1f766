// The picture viewer's cell size: where it comes from when the window size has no pixels, and
// the shape a picture then takes on a VTE-like terminal.
#include <gtest/gtest.h>

#include "picview/cell_size.h"
#include "picview/render.h"
#include "picview_answers.h"

namespace {

picview::Probed Answers(pc::CapabilityProbe::Size cell, pc::CapabilityProbe::Size window,
                        pc::CapabilityProbe::Size text) {
  return picview_test::Told(picview::Graphics::Symbols, cell, window, text);
}

// Window 80x24; the pixels the renderer is given, in the order the sources are trusted.
TEST(PicviewCells, TheWindowSizeFirstThenTheCellThenTheTextArea) {
  const struct {
    const char* name;
    int ioctl_w, ioctl_h;
    picview::Probed answers;
    int px_w, px_h;  // 0: unknown, the usual cell assumed
  } cases[] = {
      {"window_size_pixels_win", 800, 480, Answers({10, 23}, {800, 552}, {80, 24}), 800, 480},
      {"cell_report", 0, 0, Answers({10, 23}, {900, 600}, {80, 24}), 800, 552},
      {"text_area_over_its_cells", 0, 0, Answers({}, {1000, 690}, {100, 30}), 800, 552},
      {"text_area_over_the_window_cells", 0, 0, Answers({}, {800, 552}, {}), 800, 552},
      {"uneven_text_area", 0, 0, Answers({}, {805, 556}, {80, 24}), 805, 556},
      {"nothing", 0, 0, Answers({}, {}, {}), 0, 0},
      {"garbled_cell_falls_back", 0, 0, Answers({1, 9999}, {800, 552}, {80, 24}), 800, 552},
      {"cell_wider_than_tall", 0, 0, Answers({30, 10}, {}, {}), 0, 0},
      {"text_area_of_one_cell", 0, 0, Answers({}, {800, 552}, {1, 1}), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const picview::CellSize cell = picview::CellFromAnswers(c.answers, 80, 24);
    const picview::Screen s = picview::WithPixels({80, 24, c.ioctl_w, c.ioctl_h}, cell);
    EXPECT_EQ(s.cols, 80);
    EXPECT_EQ(s.rows, 24);
    EXPECT_EQ(s.px_w, c.px_w);
    EXPECT_EQ(s.px_h, c.px_h);
  }
}

// Learned once, the cell gives the pixels of any later size.
TEST(PicviewCells, ALearnedCellScalesWithTheWindow) {
  const picview::CellSize cell =
      picview::CellFromAnswers(Answers({}, {800, 552}, {80, 24}), 80, 24);
  const picview::Screen s = picview::WithPixels({132, 43, 0, 0}, cell);
  EXPECT_EQ(s.px_w, 1320);
  EXPECT_EQ(s.px_h, 989);
}

// A 4:3 picture on 10x23-pixel cells told only by CSI 14 t and 18 t (VTE) fills a 4:3 area,
// in an 80x24 window (VTE's first size) and in the PC's 80x25, with the hint line or without,
// within the 2% a cell's rounding costs.
TEST(PicviewCells, AFourByThreePictureIsFourByThreeOnVteCells) {
  const picview::CellSize cell =
      picview::CellFromAnswers(Answers({}, {800, 552}, {80, 24}), 80, 24);
  picview::Picture pic;
  pic.width = 640;
  pic.height = 480;
  const picview::Options opt;
  for (const auto& [rows, rows_free] : {std::pair{24, 23}, {24, 24}, {25, 24}, {25, 25}}) {
    SCOPED_TRACE(std::to_string(rows_free) + " of " + std::to_string(rows) + " rows");
    const picview::Screen s = picview::WithPixels({80, rows, 0, 0}, cell);
    const picview::Placement at = picview::Fit(pic, opt, s, rows_free);
    const double shown = at.cols * 10.0 / (at.rows * 23.0);
    EXPECT_NEAR(shown, 4.0 / 3.0, 4.0 / 3.0 * 0.02) << at.cols << "x" << at.rows << " cells";
  }
}

}  // namespace
