#include "render.h"

#include <chafa.h>
#include <png.h>

#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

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

// kitty and iTerm2 scale an image to the cells it is given, so the image sent needs no more
// pixels than the picture has or the cells show, and never more than a 640x480 screen: a
// repaint then costs at most that screen as a PNG (about 1.2 MB in base64 for pure noise,
// far less for a real picture) whatever the window, the cells or the picture.
constexpr long kMaxSentPixels = 640L * 480;
// kitty takes its payload in chunks of at most 4096 bytes of base64.
constexpr size_t kKittyChunk = 4096;

std::string MoveTo(int col, int row) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

// Writes spaces in the current colours over [from, to) of a row.
void PaintRun(std::string& f, int row, int from, int to) {
  if (from >= to) return;
  f += MoveTo(from, row);
  f.append(static_cast<size_t>(to - from), ' ');
}

std::string Base64(const std::string& in) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const uint32_t v = uint32_t{static_cast<uint8_t>(in[i])} << 16 | uint32_t{static_cast<uint8_t>(in[i + 1])} << 8 |
                       static_cast<uint8_t>(in[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += kDigits[(v >> k) & 63];
  }
  if (i < in.size()) {
    const bool two = i + 1 < in.size();
    const uint32_t v = uint32_t{static_cast<uint8_t>(in[i])} << 16 | (two ? uint32_t{static_cast<uint8_t>(in[i + 1])} << 8 : 0);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The picture on black, averaged down to w x h (never up): what an image protocol is sent.
std::vector<uint8_t> ScaledRgb(const Picture& pic, int w, int h) {
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int y = 0; y < h; ++y) {
    const int y0 = static_cast<int>(int64_t{y} * pic.height / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t{y + 1} * pic.height / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(int64_t{x} * pic.width / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t{x + 1} * pic.width / w));
      uint64_t sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
          const uint8_t* p = &pic.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(pic.width) + static_cast<size_t>(sx)) * 4];
          for (int c = 0; c < 3; ++c) sum[c] += uint32_t{p[c]} * p[3];
        }
      const uint64_t n = uint64_t{static_cast<uint32_t>(y1 - y0)} * static_cast<uint32_t>(x1 - x0) * 255;
      uint8_t* d = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return rgb;
}

std::string EncodePng(const std::vector<uint8_t>& rgb, int w, int h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

}  // namespace

struct Renderer::Impl {
  ChafaTermInfo* term = nullptr;
  ChafaCanvasMode canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  ChafaPixelMode pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS;
  bool truecolor = false;
  // Erases fill with the background colour set: otherwise the margins are painted.
  bool bce = false;
  // The last image sent to kitty or iTerm2, in base64, and the picture and size it was made
  // for: a resize that keeps the size sends it again without scaling or encoding.
  // What chafa drew last (sixels or symbols), and for what picture, cells and cell pixels.
  struct DrawnKey {
    const uint8_t* pic = nullptr;
    int pic_w = 0, pic_h = 0, cols = 0, rows = 0, cell_w = 0, cell_h = 0;
    bool operator==(const DrawnKey&) const = default;
  };
  DrawnKey drawn_key;
  std::string drawn;
  const uint8_t* sent_of = nullptr;  // the viewer shows one picture, kept for its run
  int sent_of_w = 0, sent_of_h = 0, sent_w = 0, sent_h = 0;
  std::string sent;

  // The picture for an image protocol at w x h pixels, in base64 (empty if it cannot be made).
  const std::string& Image(const Picture& pic, int w, int h) {
    if (sent_of != pic.rgba.data() || sent_of_w != pic.width || sent_of_h != pic.height || sent_w != w ||
        sent_h != h) {
      sent = Base64(EncodePng(ScaledRgb(pic, w, h), w, h));
      sent_of = pic.rgba.data();
      sent_of_w = pic.width;
      sent_of_h = pic.height;
      sent_w = w;
      sent_h = h;
    }
    return sent;
  }
};

namespace {

// How many pixels an image protocol is sent for a picture shown on cols x rows cells of
// cell_w x cell_h pixels: no more than the picture has or the cells show, within the budget.
void SentSize(const Picture& pic, int cols, int rows, double cell_w, double cell_h, int* w, int* h) {
  double sw = std::min<double>(pic.width, cols * cell_w), sh = std::min<double>(pic.height, rows * cell_h);
  if (sw * sh > kMaxSentPixels) {
    const double k = std::sqrt(kMaxSentPixels / (sw * sh));
    sw *= k;
    sh *= k;
  }
  *w = std::max(1, static_cast<int>(sw));
  *h = std::max(1, static_cast<int>(sh));
}

}  // namespace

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

Renderer::Renderer(const Probed& answers, const pc::TerminalEnvironment& terminal)
    : impl_(new Impl) {
  // chafa's worker threads, whenever they start, must not take the signals the terminal's
  // guard acts on in the main flow.
  const pc::guard::HoldSignals hold;
  gchar** env = g_get_environ();
  impl_->term = chafa_term_db_detect(chafa_term_db_get_default(), env);
  g_strfreev(env);
  auto have = [this](ChafaTermSeq s) { return chafa_term_info_have_seq(impl_->term, s); };
  // Whether an erase shows the black it was given, as the magazine's own screen decides it;
  // under a multiplexer (GNU screen) it shows the terminal's default background instead.
  impl_->bce = terminal.bce();
  // The depth as the magazine chooses it: environment and override, upgraded by the answers.
  const pc::ColorDepth depth = terminal.depth_after(answers.probe.direct_colour());
  impl_->truecolor = depth == pc::ColorDepth::k24bit;

  // What the terminal answered beats chafa's guess from the environment, the fallback.
  if (answers.probe.kitty_graphics()) graphics_ = Graphics::Kitty;
  else if (answers.iterm()) graphics_ = Graphics::Iterm;
  else if (answers.probe.sixel()) graphics_ = Graphics::Sixel;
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

  std::string image;  // kitty's or iTerm2's, made here rather than by chafa
  if ((graphics_ == Graphics::Kitty || graphics_ == Graphics::Iterm) && !pic.rgba.empty()) {
    int w = 0, h = 0;
    SentSize(pic, at.cols, at.rows, std::clamp(cell.w, 1.0, double{kMaxCellW}),
             std::clamp(cell.h, 1.0, double{kMaxCellH}), &w, &h);
    const std::string& b64 = impl_->Image(pic, w, h);
    const std::string cells = "c=" + std::to_string(at.cols) + ",r=" + std::to_string(at.rows);
    if (b64.empty()) {
      // no image: the black area alone
    } else if (graphics_ == Graphics::Kitty) {
      // Transmitted and shown in one, stretched over the cells, the cursor left where it is,
      // no answer asked for; an image without a number is freed with its place.
      for (size_t at_byte = 0; at_byte < b64.size(); at_byte += kKittyChunk) {
        const bool more = at_byte + kKittyChunk < b64.size();
        image += "\x1b_G";
        if (at_byte == 0) image += "a=T,f=100," + cells + ",C=1,q=2,";
        image += more ? "m=1;" : "m=0;";
        image.append(b64, at_byte, kKittyChunk);
        image += "\x1b\\";
      }
    } else {
      image = "\x1b]1337;File=inline=1;size=" + std::to_string(b64.size() / 4 * 3) +
              ";width=" + std::to_string(at.cols) + ";height=" + std::to_string(at.rows) +
              ";preserveAspectRatio=0:" + b64 + "\x07";
    }
  }

  // chafa draws sixels and symbols (the images of kitty and iTerm2 are made above), and what
  // it drew is kept: a resize that leaves the picture's cells as they were costs no drawing.
  const int cw = std::clamp(static_cast<int>(cell.w), 1, kMaxCellW);
  int ch = std::clamp(static_cast<int>(cell.h), 1, kMaxCellH);
  if (graphics_ == Graphics::Sixel) ch = std::max(ch, (kSixelBand + at.rows - 1) / at.rows);
  const bool by_chafa = graphics_ == Graphics::Sixel || graphics_ == Graphics::Symbols;
  const Impl::DrawnKey key{pic.rgba.data(), pic.width, pic.height, at.cols, at.rows, pixels ? cw : 0, pixels ? ch : 0};
  if (by_chafa && !(impl_->drawn_key == key)) {
    ChafaCanvasConfig* cfg = chafa_canvas_config_new();
    chafa_canvas_config_set_canvas_mode(cfg, impl_->canvas_mode);
    chafa_canvas_config_set_pixel_mode(cfg, impl_->pixel_mode);
    chafa_canvas_config_set_geometry(cfg, at.cols, at.rows);
    if (pixels) {
      // Whole pixels a cell, capped; a canvas at least as tall as the graphics can draw,
      // whatever the shape of the picture (one row of cells included).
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
    impl_->drawn.assign(out->str, out->len);
    impl_->drawn_key = key;
    g_string_free(out, TRUE);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(cfg);
  }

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
    if (graphics_ == Graphics::Kitty || graphics_ == Graphics::Iterm) f += image;
    else f += impl_->drawn;
  } else {
    // One line of symbols a row, each placed by itself: no reliance on wrapping or newlines.
    std::string_view all(impl_->drawn);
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
  return f;
}

}  // namespace picview
