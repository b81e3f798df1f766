// The picture viewer draws on any cells it is told of and any shape of picture: a cell no font
// has counts as none, and the canvas handed to the graphics library is never smaller than the
// graphics can draw (a sixel band is six pixels tall), so no division in the library sees a
// zero. Every frame stays in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "picview/cell_size.h"
#include "picview/png_header.h"
#include "picview/render.h"
#include "picview_answers.h"

namespace {

picview::Picture Solid(int w, int h) {
  picview::Picture p;
  p.width = w;
  p.height = h;
  p.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = static_cast<uint8_t>(i * 7);  // a ramp, so no graphics can skip it as blank
    p.rgba[i + 1] = 0x80;
    p.rgba[i + 3] = 0xFF;
  }
  return p;
}

// Every cursor move of a frame, 0-based; the graphics payloads hold no CSI.
std::vector<std::pair<int, int>> CursorMoves(const std::string& frame) {
  static const std::regex kMove("\x1b\\[([0-9]+);([0-9]+)H");
  std::vector<std::pair<int, int>> moves;
  for (auto it = std::sregex_iterator(frame.begin(), frame.end(), kMove); it != std::sregex_iterator(); ++it)
    moves.emplace_back(std::stoi((*it)[2]) - 1, std::stoi((*it)[1]) - 1);
  return moves;
}

// The environment chafa guesses from, made one that names no graphics, so that what the
// answers say decides alone.
void PlainXterm() {
  setenv("TERM", "xterm-256color", 1);
  for (const char* v : {"COLORTERM", "TERM_PROGRAM", "LC_TERMINAL", "KITTY_WINDOW_ID", "VTE_VERSION",
                        "KONSOLE_VERSION", "WT_SESSION", "MLTERM", "TMUX", "STY", "DUSKHARBOR_COLORS"})
    unsetenv(v);
}

struct Kind {
  const char* name;
  picview::Graphics graphics;
  const char* payload;  // how its picture starts on the wire (block symbols: unchecked)
};

picview::Probed AnswersFor(picview::Graphics g) { return picview_test::Told(g); }

// One frame of pic in a window of screen's size: every cursor move inside the window, the
// picture placed inside the PC's 80x25 screen centred in it and drawn there.
void ExpectDrawnInside(picview::Renderer& renderer, const Kind& k, const picview::Picture& pic,
                       const picview::Options& opt, const picview::Screen& screen) {
  const std::string frame = renderer.frame(pic, opt, screen);
  ASSERT_EQ(frame.rfind("\x1b[0", 0), 0u);
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos);
  for (const auto& [col, row] : CursorMoves(frame)) {
    ASSERT_GE(col, 0);
    ASSERT_LT(col, screen.cols);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, screen.rows);
  }
  // Text is bounded by the cells; a graphics image's size is its protocol's.
  if (k.graphics == picview::Graphics::Symbols) {
    EXPECT_LT(frame.size(), size_t{256} << 10);
  }
  if (screen.cols < 16 || screen.rows < 4) return;  // a notice, no picture

  const picview::Placement at = picview::Place(pic, opt, screen, k.graphics);
  const int area_cols = std::min(screen.cols, 80), area_rows = std::min(screen.rows, 25);
  const int left = (screen.cols - area_cols) / 2, top = (screen.rows - area_rows) / 2;
  EXPECT_GE(at.cols, 1);
  EXPECT_GE(at.rows, 1);
  EXPECT_GE(at.col, left);
  EXPECT_GE(at.row, top);
  EXPECT_LE(at.col + at.cols, left + area_cols);
  EXPECT_LE(at.row + at.rows, top + area_rows);
  // Drawn where it was placed (block symbols may be coloured spaces alone).
  const std::string move = "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H";
  const size_t there = frame.find(move);
  ASSERT_NE(there, std::string::npos) << "not drawn at " << at.col << "," << at.row;
  if (k.graphics != picview::Graphics::Symbols) {
    EXPECT_EQ(frame.compare(there + move.size(), std::strlen(k.payload), k.payload), 0) << "no picture";
  }
}

// The reproductions first: an 80x25 window whose size reports 64x128 pixels, or none and a
// CSI 16 t cell of 2x4, and a 28x1 picture on sixel graphics. Then cells tiny, zero and huge
// from every source, on every kind of graphics, for pictures of every shape, in windows from
// the PC's screen to a few cells.
TEST(PicviewDraw, AnyCellAndAnyShapeDrawsInsideTheWindow) {
  PlainXterm();
  const Kind kinds[] = {
      {"sixel", picview::Graphics::Sixel, "\x1bP"},
      {"kitty", picview::Graphics::Kitty, "\x1b_G"},
      {"iterm", picview::Graphics::Iterm, "\x1b]1337;File="},
      {"blocks", picview::Graphics::Symbols, "\xe2\x96"},
  };
  const struct {
    const char* name;
    int px_w, px_h;                        // the window size's pixels, for 80x25 cells
    pc::CapabilityProbe::Size cell, area;  // CSI 16 t's cell, CSI 14 t's text area
  } sources[] = {
      {"window_pixels_64x128", 64, 128, {}, {}},
      {"cell_answer_2x4", 0, 0, {2, 4}, {}},
      {"text_area_over_cells_160x100", 0, 0, {}, {160, 100}},
      {"zero_everywhere", 0, 0, {0, 0}, {0, 0}},
      {"window_pixels_1x1", 1, 1, {}, {}},
      {"cell_answer_5x5", 0, 0, {5, 5}, {}},
      {"smallest_font_4x6", 320, 150, {}, {}},
      {"huge_window_pixels", 65535, 65535, {}, {}},
      {"huge_cell_answer", 0, 0, {99999, 99999}, {}},
      {"tall_sliver_cell", 0, 0, {1, 9999}, {}},
      {"usual", 800, 500, {}, {}},
  };
  const struct {
    int w, h;
  } shapes[] = {{28, 1}, {1, 1}, {640, 1}, {1, 480}, {4096, 1}, {1, 4096}, {320, 200}};
  const struct {
    int cols, rows;
  } windows[] = {{80, 25}, {16, 4}, {200, 60}};

  for (const Kind& k : kinds) {
    picview::Renderer renderer(AnswersFor(k.graphics));
    ASSERT_EQ(renderer.graphics(), k.graphics) << k.name << ": the environment chose";
    for (const auto& src : sources) {
      const picview::Probed answers = picview_test::Told(k.graphics, src.cell, src.area);
      const picview::CellSize cell = picview::CellFromAnswers(answers, 80, 25);
      if (cell.known()) {
        EXPECT_GE(cell.w, 4) << src.name;
        EXPECT_GE(cell.h, 6) << src.name;
      }
      for (const auto& win : windows) {
        // The window's pixels as its size would report them at this size.
        picview::Screen told{win.cols, win.rows, 0, 0};
        if (src.px_w > 0) {
          told.px_w = static_cast<int>(static_cast<long long>(src.px_w) * win.cols / 80);
          told.px_h = static_cast<int>(static_cast<long long>(src.px_h) * win.rows / 25);
        }
        const picview::Screen screen = picview::WithPixels(told, cell);
        for (const auto& shape : shapes) {
          picview::Options opt;
          opt.suppress = (&shape - shapes) % 2 == 1;
          SCOPED_TRACE(std::string(k.name) + " " + src.name + " " + std::to_string(win.cols) + "x" +
                       std::to_string(win.rows) + " window, " + std::to_string(shape.w) + "x" +
                       std::to_string(shape.h) + " picture" + (opt.suppress ? ", no hint" : ""));
          ExpectDrawnInside(renderer, k, Solid(shape.w, shape.h), opt, screen);
        }
      }
    }
  }
}

// A cell no font has is no answer, whichever source told it; the next source is asked then.
TEST(PicviewDraw, ACellNoFontHasIsNoAnswer) {
  const struct {
    const char* name;
    picview::Screen window;
    pc::CapabilityProbe::Size cell, area, text;
    double w, h;  // the cell the screen is drawn with
  } cases[] = {
      {"tiny_window_pixels_then_usual", {80, 25, 64, 128}, {}, {}, {}, 10, 20},
      {"tiny_window_pixels_then_cell_answer", {80, 25, 64, 128}, {9, 18}, {}, {}, 9, 18},
      {"tiny_cell_answer_then_text_area", {80, 25, 0, 0}, {2, 4}, {800, 500}, {}, 10, 20},
      {"text_area_of_tiny_cells", {80, 25, 0, 0}, {}, {160, 100}, {80, 25}, 10, 20},
      {"text_area_3_wide", {80, 25, 0, 0}, {}, {240, 500}, {}, 10, 20},
      {"cell_5_tall", {80, 25, 0, 0}, {4, 5}, {}, {}, 10, 20},
      {"smallest_font", {80, 25, 0, 0}, {4, 6}, {}, {}, 4, 6},
      {"huge_cell_answer", {80, 25, 0, 0}, {65535, 65535}, {}, {}, 10, 20},
      {"huge_window_pixels_then_cell_answer", {80, 25, 65535, 65535}, {8, 16}, {}, {}, 8, 16},
      {"window_pixels_of_no_cells", {0, 0, 800, 500}, {}, {}, {}, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const picview::Probed answers =
        picview_test::Told(picview::Graphics::Symbols, c.cell, c.area, c.text);
    const picview::Screen s = picview::WithPixels(c.window, picview::CellFromAnswers(answers, 80, 25));
    const picview::CellSize used = picview::CellOf(s);
    EXPECT_NEAR(used.w, c.w, 0.01);
    EXPECT_NEAR(used.h, c.h, 0.01);
  }
}

}  // namespace

namespace {

std::string FromBase64(std::string_view in) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = c ? std::strchr(digits, c) : nullptr;
    if (!at) continue;  // padding
    acc = acc << 6 | static_cast<uint32_t>(at - digits);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

picview::Picture Noise(int w, int h) {
  picview::Picture p = Solid(w, h);
  uint32_t x = 12345;
  for (size_t i = 0; i < p.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) p.rgba[i + c] = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return p;
}

}  // namespace

// kitty and iTerm2 are sent a PNG for the terminal to scale over the picture's cells: never
// more pixels than the picture has, the cells show or a 640x480 screen, so a repaint is
// bounded whatever the picture, the window or the cells; kitty's in chunks of at most 4096
// bytes, each a whole escape sequence.
TEST(PicviewDraw, KittyAndItermImagesAreBoundedAndCoverThePicturesCells) {
  PlainXterm();
  const struct {
    const char* name;
    int w, h;
    picview::Screen window;
    int max_w, max_h;  // the image sent, at most
  } cases[] = {
      {"small picture, big cells: its own pixels", 320, 200, {80, 25, 1280, 800}, 320, 200},
      {"640x480 on 10x20 cells: its own pixels", 640, 480, {80, 25, 800, 500}, 640, 480},
      {"1600x1200 on huge cells: the budget", 1600, 1200, {80, 25, 65535, 65535}, 640, 480},
      {"1600x1200 on tiny cells: what the cells show", 1600, 1200, {80, 25, 400, 150}, 400, 144},
      {"4096x1 in a huge window", 4096, 1, {1000, 1000, 65535, 65535}, 1280, 1},
  };
  for (const picview::Graphics g : {picview::Graphics::Kitty, picview::Graphics::Iterm}) {
    picview::Renderer renderer(AnswersFor(g));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(g == picview::Graphics::Kitty ? "kitty: " : "iTerm2: ") + c.name);
      const picview::Picture pic = Noise(c.w, c.h);
      const picview::Options opt;
      const std::string frame = renderer.frame(pic, opt, c.window);
      const picview::Placement at = picview::Place(pic, opt, c.window, g);
      std::string b64;
      if (g == picview::Graphics::Kitty) {
        const std::string first = "\x1b_Ga=T,f=100,c=" + std::to_string(at.cols) + ",r=" + std::to_string(at.rows);
        ASSERT_NE(frame.find(first), std::string::npos) << "not stretched over its cells";
        for (size_t at_seq = frame.find("\x1b_G"); at_seq != std::string::npos; at_seq = frame.find("\x1b_G", at_seq + 1)) {
          const size_t semi = frame.find(';', at_seq), end = frame.find("\x1b\\", at_seq);
          ASSERT_LT(semi, end);
          ASSERT_LE(end - semi - 1, 4096u);
          b64 += frame.substr(semi + 1, end - semi - 1);
        }
      } else {
        const std::string head = "width=" + std::to_string(at.cols) + ";height=" + std::to_string(at.rows) +
                                 ";preserveAspectRatio=0:";
        const size_t begin = frame.find(head), end = frame.find('\a');
        ASSERT_NE(begin, std::string::npos) << "not stretched over its cells";
        ASSERT_NE(end, std::string::npos);
        b64 = frame.substr(begin + head.size(), end - begin - head.size());
      }
      const std::string png = FromBase64(b64);
      uint32_t w = 0, h = 0;
      ASSERT_TRUE(picview::ReadPngHeader(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &w, &h));
      // What the picture's cells show, at most 16x32 pixels a cell, and the picture has.
      const picview::CellSize cell = picview::CellOf(c.window);
      double want_w = std::min<double>(c.w, at.cols * std::min(cell.w, 16.0));
      double want_h = std::min<double>(c.h, at.rows * std::min(cell.h, 32.0));
      const double k = std::min(1.0, std::sqrt(640.0 * 480.0 / (want_w * want_h)));
      want_w *= k;
      want_h *= k;
      EXPECT_LE(w, static_cast<uint32_t>(c.max_w));
      EXPECT_LE(h, static_cast<uint32_t>(c.max_h));
      EXPECT_NEAR(w, want_w, 1.5);
      EXPECT_NEAR(h, want_h, 1.5);
      EXPECT_LE(uint64_t{w} * h, 640u * 480u);
      // Pure noise, the worst a PNG can do: 640x480x3 bytes and its base64.
      EXPECT_LT(frame.size(), size_t{1300} << 10);
    }
  }
}
