#include "render.h"

#include <chafa.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cell_size.h"
#include "platform/terminal/capabilities.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/terminal_profile.h"

namespace picview {
namespace {

constexpr double kScreenAspect = 4.0 / 3.0;
constexpr std::string_view kHint = "Press a key or click to return";
// The area the PC's 80x25 screen takes in the window: the picture is shown there, centred,
// whatever the window's size.
constexpr int kAreaCols = 80, kAreaRows = 25;
// Smaller windows get a notice rather than a smudge of a picture.
constexpr int kMinCols = 16, kMinRows = 4;
constexpr std::string_view kTooSmall = "The window is too small for the picture: press a key";
// Pixels per cell given to a graphics protocol, at most: the canvas stays near the picture's
// own size (1280x800 at most) even when the terminal reports huge cells.
constexpr int kMaxCellW = 16, kMaxCellH = 32;
// Sixels are drawn in bands of six pixel rows: a canvas less tall has none to draw, and the
// library divides by the bands it has.
constexpr int kSixelBand = 6;

std::string MoveTo(int col, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// Writes spaces in the current colours over [from, to) of a row.
void PaintRun(std::string& f, int row, int from, int to) {
  if (from >= to) return;
  f += MoveTo(from, row);
  f.append(static_cast<size_t>(to - from), ' ');
}

}  // namespace

struct Renderer::Impl {
  ChafaTermInfo* term = nullptr;
  ChafaCanvasMode canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  ChafaPixelMode pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS;
  bool truecolor = false;
  // Erases fill with the background colour set: otherwise the margins are painted.
  bool bce = false;
};

Placement Fit(const Picture& pic, const Options& opt, const Screen& screen, int rows_free) {
  const CellSize cell = CellOf(screen);
  const double cell_w = cell.w, cell_h = cell.h;
  const int cols = std::max(1, screen.cols);
  rows_free = std::max(1, rows_free);
  // The mode filled a 4:3 screen, so its pixels were (4:3) / (mode width : height) wide.
  const double pixel_aspect =
      opt.have_mode ? kScreenAspect * opt.mode_h / static_cast<double>(opt.mode_w) : 1.0;
  double aspect = pic.width * pixel_aspect / pic.height;
  if (!std::isfinite(aspect) || aspect <= 0) aspect = 1;  // no picture, or no mode: square

  const double avail_w = cols * cell_w, avail_h = rows_free * cell_h;
  double w = avail_w, h = avail_w / aspect;
  if (h > avail_h) {
    h = avail_h;
    w = avail_h * aspect;
  }
  Placement p;
  p.cols = std::clamp(static_cast<int>(std::lround(w / cell_w)), 1, cols);
  p.rows = std::clamp(static_cast<int>(std::lround(h / cell_h)), 1, rows_free);
  p.col = (cols - p.cols) / 2;
  p.row = (rows_free - p.rows) / 2;
  return p;
}

namespace {

// The picture's place in a window: the PC's screen's area, centred in the window, whose cells
// are the window's (plausible ones, or the usual cell), and the picture fitted into it. The
// placement and the canvas are sized by the same cell.
struct Layout {
  Screen area;
  CellSize cell;
  int left = 0, top = 0;  // the area's top-left cell in the window
  Placement in_area;
};

Layout LayOut(const Picture& pic, const Options& opt, const Screen& window, Graphics g) {
  Layout l;
  l.cell = CellOf(window);
  l.area.cols = std::min(window.cols, kAreaCols);
  l.area.rows = std::min(window.rows, kAreaRows);
  l.area.px_w = static_cast<int>(std::lround(l.cell.w * l.area.cols));
  l.area.px_h = static_cast<int>(std::lround(l.cell.h * l.area.rows));
  l.left = (window.cols - l.area.cols) / 2;
  l.top = (window.rows - l.area.rows) / 2;
  // Graphics protocols may scroll when an image touches the last row, so that row is kept
  // free for them as for the hint.
  const bool pixels = g != Graphics::Symbols;
  const int rows_free = l.area.rows - ((!opt.suppress || pixels) && l.area.rows > 1 ? 1 : 0);
  l.in_area = Fit(pic, opt, l.area, rows_free);
  return l;
}

}  // namespace

Placement Place(const Picture& pic, const Options& opt, const Screen& window, Graphics g) {
  const Layout l = LayOut(pic, opt, window, g);
  Placement p = l.in_area;
  p.col += l.left;
  p.row += l.top;
  return p;
}

Renderer::Renderer(const Probed& answers) : impl_(new Impl) {
  // chafa's worker threads, whenever they start, must not take the signals the terminal's
  // guard acts on in the main flow.
  const pc::guard::HoldSignals hold;
  gchar** env = g_get_environ();
  impl_->term = chafa_term_db_detect(chafa_term_db_get_default(), env);
  g_strfreev(env);
  auto have = [this](ChafaTermSeq s) { return chafa_term_info_have_seq(impl_->term, s); };
  // Whether an erase shows the black it was given, as the magazine's own screen decides it;
  // under a multiplexer (GNU screen) it shows the terminal's default background instead.
  const char* term = std::getenv("TERM");
  impl_->bce = pc::ProfileForTerm(term).bce &&
               !pc::UnderMultiplexer(term, std::getenv("TMUX"), std::getenv("STY"));
  // The depth as the magazine chooses it: environment and override, upgraded by the answers.
  const char* colors = std::getenv("DUSKHARBOR_COLORS");
  pc::ColorDepth depth = pc::DepthFromEnvironment(term, std::getenv("COLORTERM"), colors);
  if (answers.direct_colour && !pc::ParseDepth(colors, &depth)) depth = pc::ColorDepth::k24bit;
  impl_->truecolor = depth == pc::ColorDepth::k24bit;

  // What the terminal answered beats chafa's guess from the environment, the fallback.
  if (answers.kitty) graphics_ = Graphics::Kitty;
  else if (answers.iterm) graphics_ = Graphics::Iterm;
  else if (answers.sixel) graphics_ = Graphics::Sixel;
  else if (have(CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1)) graphics_ = Graphics::Kitty;
  else if (have(CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE)) graphics_ = Graphics::Iterm;
  else if (have(CHAFA_TERM_SEQ_BEGIN_SIXELS)) graphics_ = Graphics::Sixel;
  switch (graphics_) {
    case Graphics::Kitty: impl_->pixel_mode = CHAFA_PIXEL_MODE_KITTY; break;
    case Graphics::Iterm: impl_->pixel_mode = CHAFA_PIXEL_MODE_ITERM2; break;
    case Graphics::Sixel: impl_->pixel_mode = CHAFA_PIXEL_MODE_SIXELS; break;
    case Graphics::Symbols: break;
  }
  // Chafa's guess may lack the sequences of what was answered, or of direct colour.
  ChafaTermInfo* all = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  chafa_term_info_supplement(impl_->term, all);
  chafa_term_info_unref(all);
  if (impl_->truecolor)
    impl_->canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  else if (depth == pc::ColorDepth::k256)
    impl_->canvas_mode = CHAFA_CANVAS_MODE_INDEXED_240;  // the 16 themable colours left out
  else
    impl_->canvas_mode = CHAFA_CANVAS_MODE_INDEXED_16;
}

Renderer::~Renderer() {
  chafa_term_info_unref(impl_->term);
  delete impl_;
}

const char* GraphicsName(Graphics g) {
  switch (g) {
    case Graphics::Kitty: return "kitty graphics";
    case Graphics::Iterm: return "iTerm2 images";
    case Graphics::Sixel: return "sixel graphics";
    case Graphics::Symbols: return "colour block symbols";
  }
  return "";
}

std::string Renderer::frame(const Picture& pic, const Options& opt, const Screen& window) {
  const pc::guard::HoldSignals hold;  // see the constructor
  if (window.cols < 1 || window.rows < 1) return "\x1b[0m\x1b[2J";  // nothing can be shown
  if (window.cols < kMinCols || window.rows < kMinRows) {
    // A picture in a few cells shows nothing: a notice instead, a line of the window's width.
    std::string f = "\x1b[0m\x1b[2J";
    for (int row = 0; row < window.rows; ++row) {
      const size_t from = static_cast<size_t>(row) * static_cast<size_t>(window.cols);
      if (from >= kTooSmall.size()) break;
      f += MoveTo(0, row);
      f += kTooSmall.substr(from, static_cast<size_t>(window.cols));
    }
    return f;
  }
  const Layout lay = LayOut(pic, opt, window, graphics_);
  const Screen& screen = lay.area;
  const CellSize& cell = lay.cell;
  const int left = lay.left, top = lay.top;
  const bool pixels = graphics_ != Graphics::Symbols;
  Placement at = lay.in_area;

  ChafaCanvasConfig* cfg = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(cfg, impl_->canvas_mode);
  chafa_canvas_config_set_pixel_mode(cfg, impl_->pixel_mode);
  chafa_canvas_config_set_geometry(cfg, at.cols, at.rows);
  if (pixels) {
    // Whole pixels a cell, capped; a canvas at least as tall as the graphics can draw, whatever
    // the shape of the picture (one row of cells included).
    const int cw = std::clamp(static_cast<int>(cell.w), 1, kMaxCellW);
    int ch = std::clamp(static_cast<int>(cell.h), 1, kMaxCellH);
    if (graphics_ == Graphics::Sixel) ch = std::max(ch, (kSixelBand + at.rows - 1) / at.rows);
    chafa_canvas_config_set_cell_geometry(cfg, cw, ch);
  } else {
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(
                                              CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    chafa_canvas_config_set_symbol_map(cfg, symbols);
    chafa_symbol_map_unref(symbols);
    if (impl_->canvas_mode != CHAFA_CANVAS_MODE_TRUECOLOR)
      chafa_canvas_config_set_dither_mode(cfg, CHAFA_DITHER_MODE_ORDERED);
  }
  ChafaCanvas* canvas = chafa_canvas_new(cfg);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pic.rgba.data(),
                               pic.width, pic.height, pic.width * 4);
  GString* out = chafa_canvas_print(canvas, impl_->term);

  at.col += left;
  at.row += top;
  std::string f = impl_->truecolor ? "\x1b[0;48;2;0;0;0m" : "\x1b[0;40m";
  f += "\x1b[2J";
  if (!impl_->bce) {
    // Every cell the picture's symbols do not cover (a graphics image may leave cells at its
    // edges uncovered, so under one the whole area is painted), in the band around the PC's
    // screen the magazine paints too: a huge window costs no more than a usual one.
    const int x0 = std::max(0, left - pc::kMarginBandCols);
    const int x1 = std::min(window.cols, left + screen.cols + pc::kMarginBandCols);
    const int y0 = std::max(0, top - pc::kMarginBandRows);
    const int y1 = std::min(window.rows, top + screen.rows + pc::kMarginBandRows);
    for (int row = y0; row < y1; ++row) {
      if (pixels || row < at.row || row >= at.row + at.rows) {
        PaintRun(f, row, x0, x1);
      } else {
        PaintRun(f, row, x0, std::min(x1, at.col));
        PaintRun(f, row, std::max(x0, at.col + at.cols), x1);
      }
    }
  }
  if (pixels) {
    f += MoveTo(at.col, at.row);
    f.append(out->str, out->len);
  } else {
    // One line of symbols a row, each placed by itself: no reliance on wrapping or newlines.
    std::string_view all(out->str, out->len);
    for (int row = 0; row < at.rows && !all.empty(); ++row) {
      const size_t nl = all.find('\n');
      f += MoveTo(at.col, at.row + row);
      f += all.substr(0, nl);
      all = nl == std::string_view::npos ? std::string_view() : all.substr(nl + 1);
    }
  }
  f += "\x1b[0m";
  if (!opt.suppress && screen.rows > 1) {
    const int len = std::min<int>(static_cast<int>(kHint.size()), screen.cols);
    f += impl_->truecolor ? "\x1b[0;38;2;170;170;170;48;2;0;0;0m" : "\x1b[0;37;40m";
    f += MoveTo(left + (screen.cols - len) / 2, top + screen.rows - 1);
    f += kHint.substr(0, static_cast<size_t>(len));
    f += "\x1b[0m";
  }
  g_string_free(out, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(cfg);
  return f;
}

}  // namespace picview
