#include "platform/terminal/presenter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/terminal/cursor_cost.h"
#include "platform/terminal/size_notice.h"

namespace pc {
namespace {

constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";
constexpr const char* kCursorHide = "\x1b[?25l";
constexpr const char* kCursorShow = "\x1b[?25h";
constexpr Pen kBlankPen{7, 0};

size_t GlyphBytes(uint8_t ch) {
  char utf8[4];
  return Cp437ToUtf8(ch, utf8);
}

// The foreground of a cell that shows no glyph: whatever the pen has.
constexpr uint8_t kAnyFg = 0xFE;

// Row hashes find rows that moved; equal hashes are confirmed cell by cell.
template <typename Cell>
uint64_t RowHash(const Cell* row) {
  // A cell's three bytes at a time: one multiply a cell keeps the rounds cheap.
  uint64_t h = 1469598103934665603ull;
  for (int col = 0; col < kColumns; ++col) {
    const uint64_t cell = row[col].ch | uint64_t{row[col].pen.fg} << 8 |
                          uint64_t{row[col].pen.bg} << 16;
    h = (h ^ cell) * 1099511628211ull;
  }
  return h;
}

template <typename Cell>
int RowDiff(const Cell* a, const Cell* b) {
  int n = 0;
  for (int col = 0; col < kColumns; ++col) n += !(a[col] == b[col]);
  return n;
}

// The cells in which two rows differ, or -1 as soon as they are more than limit.
template <typename Cell>
int RowDiffUpTo(const Cell* a, const Cell* b, int limit) {
  int n = 0;
  for (int col = 0; col < kColumns; ++col)
    if (!(a[col] == b[col]) && ++n > limit) return -1;
  return n;
}

// A moved row may differ from the row it came from in this many cells, to be patched after
// the scroll; each costs about a cursor move and a colour besides its glyph, counted here in
// cells painted in a run.
constexpr int kMostPatchedCells = 8;
constexpr int kPatchCellCost = 8;

// What a scroll costs besides the rows it brings in, about: setting the region, the scroll
// and the reset. A frame with no more changed cells than this gains nothing by scrolling.
constexpr int kScrollBytes = 12;
// Rows may have moved as several blocks; a frame scrolls at most this many.
constexpr int kMostScrolls = 4;

}  // namespace

Presenter::Presenter() {
  scratch_.reserve(64);
  invalidate();
}

void Presenter::set_profile(const TerminalProfile& p) {
  profile_ = p;
  invalidate();
}

void Presenter::set_size(int cols, int rows) {
  if (cols == cols_ && rows == rows_) return;
  cols_ = cols;
  rows_ = rows;
  invalidate();
}

void Presenter::set_depth(ColorDepth d) {
  if (d == depth_) return;
  depth_ = d;
  invalidate();
}

void Presenter::invalidate() {
  full_ = true;
  notice_shown_ = false;
  forget_cursor();
  term_.pen = Pen{};
}

void Presenter::build_target(const Machine& m, int first_row, int rows, bool blink_off) {
  visible_blink_ = false;
  const ScreenLook screen(m, blink_off);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const CellLook look = screen.at(col, first_row + row);
      visible_blink_ |= look.blinks;
      Shown& t = target_[row][col];
      t.ch = look.glyph;
      t.pen.fg = look.fg;
      t.pen.bg = look.bg;
      // A blank's foreground is never seen: any pen with its background draws it. (A glyph in
      // its own background colour stays a glyph: a terminal's selection or copy shows it.)
      if (BlankGlyph(look.glyph)) {
        t.ch = ' ';
        t.pen.fg = kAnyFg;
      }
    }
  }
}

uint64_t Presenter::next_blink_flip_us(uint64_t now_us) const {
  if (!visible_blink_ || notice_shown_) return UINT64_MAX;
  return NextBlinkFlipUs(now_us);
}

void Presenter::hide_cursor_for_drawing(Term& t, std::string& out) const {
  if (t.cursor_shown == 0) return;
  out += kCursorHide;
  t.cursor_shown = 0;
}

// An erase or a scroll fills with the pen's background. Beyond the PC's screen (the margins of
// a larger terminal) that must stay black. An erase to the right or a scrolled-in line reaches
// both side margins when there are any; an erase below reaches the bottom margin.
bool Presenter::fill_reaches_safely(uint8_t bg, bool right, bool below) const {
  if (!profile_.bce) return false;
  if (bg == 0) return true;
  return (!right || cols_ == kColumns) && (!below || off_y_ + shown_rows_ == rows_);
}

Pen Presenter::pen_for(const Shown& s, Pen current) const {
  if (s.pen.fg != kAnyFg) return s.pen;
  return Pen{current.known() ? current.fg : uint8_t{7}, s.pen.bg};
}

void Presenter::set_fill(Term& t, uint8_t bg, std::string& out) const {
  const Pen want{t.pen.known() ? t.pen.fg : uint8_t{7}, bg};
  AppendSgr(out, t.pen, want, depth_);
  t.pen = want;
}

// Moves in the PC's cells; the terminal's cells are those plus the screen's origin.
void Presenter::move_to(Term& t, int col, int row, std::string& out) const {
  if (t.row == row && t.col == col) return;
  AppendCursorMove(out, t.col >= 0 ? t.col + off_x_ : -1, t.row >= 0 ? t.row + off_y_ : -1,
                   col + off_x_, row + off_y_, profile_.vpa);
  t.col = col;
  t.row = row;
}

void Presenter::put_cell(Term& t, int col, int row, std::string& out) const {
  const Shown& s = target_[row][col];
  const Pen pen = pen_for(s, t.pen);
  AppendSgr(out, t.pen, pen, depth_);
  t.pen = pen;
  char utf8[4];
  out.append(utf8, Cp437ToUtf8(s.ch, utf8));
  t.cells[row][col] = s;
  // After the last column the terminal's cursor column is not to be trusted; its row is
  // (autowrap is off, and a carriage return ends any pending wrap).
  t.col = off_x_ + col + 1 < cols_ ? col + 1 : -1;
}

// Bytes needed to step over cols [from, to) of row by sending again what they show.
size_t Presenter::resend_cost(const Term& t, int row, int from, int to) const {
  size_t cost = 0;
  Pen pen = t.pen;
  for (int col = from; col < to; ++col) {
    const Shown& s = t.cells[row][col];
    if (!s.pen.known()) return SIZE_MAX;
    const Pen want = pen_for(s, pen);
    if (!(want == pen)) {
      scratch_.clear();
      AppendSgr(scratch_, pen, want, depth_);
      cost += scratch_.size();
      pen = want;
    }
    cost += GlyphBytes(s.ch);
  }
  return cost;
}

void Presenter::paint_row(Term& t, int row, std::string& out) {
  const Shown* want = target_[row];
  Shown* shown = t.cells[row];
  int last_diff = -1;
  for (int col = kColumns - 1; col >= 0; --col)
    if (!(want[col] == shown[col])) {
      last_diff = col;
      break;
    }
  if (last_diff < 0) return;

  // The run of blanks of one background that ends the row: one erase to the end of the line.
  int tail = kColumns;
  const uint8_t tail_bg = want[kColumns - 1].pen.bg;
  if (want[kColumns - 1].pen.fg == kAnyFg) {
    tail = kColumns - 1;
    while (tail > 0 && want[tail - 1].pen.fg == kAnyFg && want[tail - 1].pen.bg == tail_bg) --tail;
  }
  const bool el = tail < kColumns && fill_reaches_safely(tail_bg, true, false);

  for (int col = 0; col <= last_diff; ++col) {
    if (want[col] == shown[col]) continue;
    hide_cursor_for_drawing(t, out);
    if (el && col >= tail && last_diff - col + 1 > 3) {
      move_to(t, col, row, out);
      set_fill(t, tail_bg, out);
      out += "\x1b[K";
      for (int c = col; c < kColumns; ++c) shown[c] = want[c];
      return;
    }
    if (profile_.ech && profile_.bce && want[col].pen.fg == kAnyFg) {
      // A run of blanks inside the row: erased in place when that is shorter than spaces.
      const uint8_t bg = want[col].pen.bg;
      int end = col, last = col;
      while (end < kColumns && want[end].pen.fg == kAnyFg && want[end].pen.bg == bg) {
        if (!(want[end] == shown[end])) last = end;
        ++end;
      }
      const int n = last - col + 1;
      if (CsiCost(n) + 4 < n) {
        move_to(t, col, row, out);
        set_fill(t, bg, out);
        AppendCsi(out, n, 'X');
        for (int c = col; c <= last; ++c) shown[c] = want[c];
        col = last;
        continue;
      }
    }
    // A short run of unchanged cells is cheaper to send again than to jump over.
    const int gap = col - t.col;
    if (t.row == row && t.col >= 0 && gap > 0 && gap <= 8) {
      const size_t jump = std::min(CsiCost(gap), AbsoluteCost(col));
      if (resend_cost(t, row, t.col, col) <= jump)
        for (int c = t.col; c < col; ++c) put_cell(t, c, row, out);
    }
    move_to(t, col, row, out);
    put_cell(t, col, row, out);
  }
}

void Presenter::paint(Term& t, std::string& out) {
  const int rows = shown_rows_;
  // The rows that end the screen all blank in one background: one erase below.
  int first_blank = rows;
  uint8_t bg = 0;
  if (rows > 0 && target_[rows - 1][0].pen.fg == kAnyFg) {
    bg = target_[rows - 1][0].pen.bg;
    for (int row = rows - 1; row >= 0; --row) {
      bool blank = true;
      for (int col = 0; col < kColumns && blank; ++col)
        blank = target_[row][col].pen.fg == kAnyFg && target_[row][col].pen.bg == bg;
      if (!blank) break;
      first_blank = row;
    }
  }
  int changed_rows = 0;
  if (first_blank < rows && fill_reaches_safely(bg, true, true))
    for (int row = first_blank; row < rows; ++row)
      changed_rows += RowDiff(target_[row], t.cells[row]) > 0;

  for (int row = 0; row < rows; ++row) {
    if (row == first_blank && changed_rows >= 2) {
      hide_cursor_for_drawing(t, out);
      move_to(t, 0, row, out);
      set_fill(t, bg, out);
      out += "\x1b[J";
      for (int r = row; r < rows; ++r)
        for (int col = 0; col < kColumns; ++col) t.cells[r][col] = target_[r][col];
      break;
    }
    paint_row(t, row, out);
  }
}

void Presenter::clear_and_paint(Term& t, std::string& out) {
  const int rows = shown_rows_;
  // Cleared in the commonest background of the blanks, where that may reach the margins.
  int count[8] = {};
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < kColumns; ++col)
      if (target_[row][col].pen.fg == kAnyFg) ++count[target_[row][col].pen.bg & 7];
  uint8_t bg = 0;
  for (uint8_t b = 1; b < 8; ++b)
    if (count[b] > count[bg] && fill_reaches_safely(b, true, true)) bg = b;
  hide_cursor_for_drawing(t, out);
  set_fill(t, bg, out);
  out += "\x1b[2J";
  const Shown cleared = profile_.bce ? Shown{' ', Pen{kAnyFg, bg}} : Shown{};
  for (auto& line : t.cells)
    for (Shown& s : line) s = cleared;
  if (!profile_.bce) paint_margins(t, out);
  paint(t, out);
}

// Without background colour erase a clear leaves the terminal's own colours: the margins of a
// larger terminal are painted black cell by cell, but only a band of them around the PC's
// screen, so that a frame costs the same in a window of any size. Beyond the band the
// terminal keeps whatever the clear left.
void Presenter::paint_margins(Term& t, std::string& out) const {
  const int left = std::max(0, off_x_ - kMarginBandCols);
  const int right = off_x_ + kColumns;
  const int band_right = std::min(cols_, right + kMarginBandCols);
  const int top = std::max(0, off_y_ - kMarginBandRows);
  const int bottom = std::min(rows_, off_y_ + shown_rows_ + kMarginBandRows);
  if (left == off_x_ && right >= band_right && top == off_y_ && off_y_ + shown_rows_ >= bottom)
    return;
  const Pen black{t.pen.known() ? t.pen.fg : uint8_t{7}, 0};
  AppendSgr(out, t.pen, black, depth_);
  t.pen = black;
  for (int row = top; row < bottom; ++row) {
    const bool inside = row >= off_y_ && row < off_y_ + shown_rows_;
    if (!inside) {
      AppendCup(out, left, row);
      out.append(static_cast<size_t>(band_right - left), ' ');
      continue;
    }
    if (off_x_ > left) {
      AppendCup(out, left, row);
      out.append(static_cast<size_t>(off_x_ - left), ' ');
    }
    if (right < band_right) {
      AppendCup(out, right, row);
      out.append(static_cast<size_t>(band_right - right), ' ');
    }
  }
  t.col = t.row = -1;
}

struct Presenter::RowMatch {
  int rows = 0;
  int tolerance = 0;  // cells a moved row may differ in, patched after the scroll
  uint64_t want_hash[kMaxRows];
  int blanks[kMaxRows][8] = {};  // per row of the target, its blanks of each background
  uint64_t shown_hash[kMaxRows];
  int diff[kMaxRows];  // per row, the cells in which the terminal differs from the target
  int total = 0;
};

void Presenter::match_target(RowMatch& m) const {
  for (int row = 0; row < m.rows; ++row) {
    m.want_hash[row] = RowHash(target_[row]);
    for (int col = 0; col < kColumns; ++col)
      if (target_[row][col].pen.fg == kAnyFg) ++m.blanks[row][target_[row][col].pen.bg & 7];
  }
}

void Presenter::match_shown(const Term& t, RowMatch& m) const {
  m.total = 0;
  for (int row = 0; row < m.rows; ++row) {
    m.shown_hash[row] = RowHash(t.cells[row]);
    m.diff[row] = RowDiff(target_[row], t.cells[row]);
    m.total += m.diff[row];
  }
}

// The cells of target row r still to patch if it came from the terminal's row r + by; -1 when
// they are more than the tolerance. Equal hashes count as equal rows here.
int Presenter::cells_left(const Term& t, const RowMatch& m, int r, int by) const {
  if (m.want_hash[r] == m.shown_hash[r + by]) return 0;
  return m.tolerance ? RowDiffUpTo(target_[r], t.cells[r + by], m.tolerance) : -1;
}

// The best block that a shift by `by` moves, kept in best when it saves more.
void Presenter::best_block(const Term& t, const RowMatch& m, int by, Shift& best) const {
  const int lo = std::max(0, -by), hi = std::min(m.rows, m.rows - by);
  for (int a = lo; a < hi;) {
    if (cells_left(t, m, a, by) < 0) {
      ++a;
      continue;
    }
    // Within the run of moved rows, the block that saves most: each row saves its changed
    // cells, less what patching its cells left costs (the longest on ties).
    int start = a, top_row = a, end_row = a, b = a;
    int sum = 0, best_sum = INT_MIN;
    for (int l; b < hi && (l = cells_left(t, m, b, by)) >= 0; ++b) {
      const int saved = m.diff[b] - l * kPatchCellCost;
      if (sum < 0) sum = 0, start = b;
      sum += saved;
      if (sum >= best_sum) best_sum = sum, top_row = start, end_row = b + 1;
    }
    int gain = best_sum - kScrollBytes;
    if (gain <= best.gain) {  // the rows it brings in seldom make up for it
      a = b;
      continue;
    }
    const int first = top_row, last = end_row;  // moved rows [first, last)
    const int top = by > 0 ? first : first + by, bottom = by > 0 ? last - 1 + by : last - 1;
    const int first_new = by > 0 ? last : first + by, end_new = by > 0 ? last + by : first;
    // The rows scrolled in: blank in the fill colour, or unknown without bce.
    int count[8] = {};
    for (int r = first_new; r < end_new; ++r)
      for (int c = 0; c < 8; ++c) count[c] += m.blanks[r][c];
    uint8_t fill = 0;
    for (uint8_t c = 1; c < 8; ++c)
      if (count[c] > count[fill] && fill_reaches_safely(c, true, false)) fill = c;
    for (int r = first_new; r < end_new; ++r)
      gain -= (profile_.bce ? kColumns - m.blanks[r][fill] : kColumns) - m.diff[r];
    if (gain > best.gain) best = Shift{top, bottom, by, fill, gain};
    a = b;
  }
}

// The shift, of every distance up and down, that saves most; gain 0 when none saves.
Presenter::Shift Presenter::best_shift(const Term& t, const RowMatch& m) const {
  Shift best;
  for (int by = -(m.rows - 1); by < m.rows; ++by) {
    if (by == 0) continue;
    if (m.tolerance) {
      // Only a shift that moves some changed row exactly is worth looking at more closely.
      const int lo = std::max(0, -by), hi = std::min(m.rows, m.rows - by);
      bool any = false;
      for (int r = lo; r < hi && !any; ++r) any = m.diff[r] && m.want_hash[r] == m.shown_hash[r + by];
      if (!any) continue;
    }
    best_block(t, m, by, best);
  }
  return best;
}

// Equal hashes are confirmed cell by cell before anything is sent.
bool Presenter::shift_confirmed(const Term& t, const Shift& s, int tolerance) const {
  for (int r = s.top; r <= s.bottom; ++r) {
    const int from = r + s.by;
    if (from >= s.top && from <= s.bottom && RowDiffUpTo(target_[r], t.cells[from], tolerance) < 0)
      return false;
  }
  return true;
}

// Rows that moved up or down as a block go by scrolling a region, then are drawn no more.
// With a tolerance, a row counts as moved when it differs from the row it came from in at
// most that many cells (the pointer's cell, a status figure): those are patched afterwards,
// so one scroll can carry a block that the pointer would otherwise split in two.
void Presenter::shift_rows(Term& t, std::string& out, int tolerance) {
  RowMatch m;
  m.rows = shown_rows_;
  m.tolerance = tolerance;
  if (!profile_.scroll_region || m.rows < 2) return;
  // Lines scrolled in would show the terminal's own colours in the side margins.
  if (!profile_.bce && cols_ > kColumns) return;
  match_target(m);
  for (int scrolls = 0; scrolls < kMostScrolls; ++scrolls) {
    match_shown(t, m);
    if (m.total <= kScrollBytes) return;  // no scroll can pay for itself
    const Shift s = best_shift(t, m);
    if (s.gain <= 0 || !shift_confirmed(t, s, tolerance)) return;
    scroll_block(t, s.top, s.bottom, s.by, s.fill, out);
  }
}

// Scrolls rows top..bottom so that row r shows what row r + by showed.
void Presenter::scroll_block(Term& t, int top, int bottom, int by, uint8_t fill_bg,
                             std::string& out) {
  hide_cursor_for_drawing(t, out);
  if (profile_.bce) set_fill(t, fill_bg, out);
  const bool whole = top + off_y_ == 0 && bottom + off_y_ == rows_ - 1;
  // Setting the margins homes the cursor: the terminal's top-left cell.
  const int home_col = off_x_ == 0 && off_y_ == 0 ? 0 : -1;
  if (!whole) {
    out += "\x1b[";
    AppendDecimal(out, static_cast<unsigned>(top + off_y_ + 1));
    out += ';';
    AppendDecimal(out, static_cast<unsigned>(bottom + off_y_ + 1));
    out += 'r';
    t.col = t.row = home_col;
  }
  const int n = std::abs(by);
  const int edge = by > 0 ? bottom : top;
  // LF at the bottom margin or RI at the top one, or SU/SD from anywhere.
  scratch_.clear();
  const int col = t.col >= 0 ? t.col : 0;
  const int was_col = t.col, was_row = t.row;
  move_to(t, col, edge, scratch_);
  t.col = was_col;
  t.row = was_row;
  const size_t by_lines = scratch_.size() + static_cast<size_t>(n) * (by > 0 ? 1 : 2);
  if (profile_.scroll_csi && static_cast<size_t>(CsiCost(n)) <= by_lines) {
    AppendCsi(out, n, by > 0 ? 'S' : 'T');
  } else {
    move_to(t, col, edge, out);
    for (int i = 0; i < n; ++i) out += by > 0 ? "\n" : "\x1bM";
  }
  if (!whole) {
    out += "\x1b[r";
    t.col = t.row = home_col;
  }
  const Shown fill = profile_.bce ? Shown{' ', Pen{kAnyFg, fill_bg}} : Shown{};
  if (by > 0) {
    for (int r = top; r <= bottom; ++r)
      for (int c = 0; c < kColumns; ++c)
        t.cells[r][c] = r + by <= bottom ? t.cells[r + by][c] : fill;
  } else {
    for (int r = bottom; r >= top; --r)
      for (int c = 0; c < kColumns; ++c)
        t.cells[r][c] = r + by >= top ? t.cells[r + by][c] : fill;
  }
}

void Presenter::render_notice(std::string& out) {
  hide_cursor_for_drawing(term_, out);
  AppendSgr(out, term_.pen, kBlankPen, depth_);
  term_.pen = kBlankPen;
  out += "\x1b[2J";
  const std::vector<std::string> lines =
      WrapWords(SizeNoticeText(kMinCols, kMinViewRows, kMinRows, cols_, rows_, hint_), cols_);
  for (int row = 0; row < static_cast<int>(lines.size()) && row < std::max(rows_, 1); ++row) {
    AppendCup(out, 0, row);
    out += lines[static_cast<size_t>(row)];
  }
  notice_shown_ = true;
  full_ = true;  // whatever comes after the notice starts from a clear screen
  term_.col = term_.row = -1;
  shown_rows_ = 0;
  off_x_ = off_y_ = first_row_ = 0;
}

bool Presenter::try_strategy(Strategy s, int glyphs, size_t best_bytes) {
  // A clear costs at least its own sequence and a byte per glyph on the screen.
  if (s == kClearThenPaint && static_cast<size_t>(glyphs) + 4 >= best_bytes) return false;
  Trial& tr = trials_[s];
  tr.term = term_;
  tr.bytes.clear();
  tr.scroll_bytes = 0;
  switch (s) {
    case kScrollThenPaint:
      shift_rows(tr.term, tr.bytes, 0);
      if (tr.bytes.empty()) return false;  // the same as only painting
      break;
    case kPaint:
      break;
    case kScrollPatchThenPaint: {
      shift_rows(tr.term, tr.bytes, kMostPatchedCells);
      const Trial& exact = trials_[kScrollThenPaint];
      if (tr.bytes.empty() || std::string_view(exact.bytes).substr(0, exact.scroll_bytes) == tr.bytes)
        return false;  // nothing moved but for a few cells, or only what moved as it is
      break;
    }
    case kClearThenPaint:
      clear_and_paint(tr.term, tr.bytes);
      return true;
    case kStrategies:
      return false;
  }
  tr.scroll_bytes = tr.bytes.size();
  paint(tr.term, tr.bytes);
  return true;
}

void Presenter::render(const Machine& m, uint64_t now_us, std::string& out) {
  out.clear();
  out += kSyncBegin;
  const size_t empty = out.size();

  // Followed on every frame, so that a window shrinking by a row shows the right ones at once.
  const int view_top = view_.follow(m);
  if (cols_ < kMinCols || rows_ < kMinViewRows) {
    if (!notice_shown_) render_notice(out);
  } else {
    // One row short of the 25-row screen: the view moves by whole rows, which the diff below
    // sends as a scroll.
    first_row_ = m.video.rows() == kMinRows && rows_ == kMinViewRows ? view_top : 0;
    const int rows = std::min(m.video.rows() - first_row_, rows_);
    build_target(m, first_row_, rows, BlinkOff(now_us));
    if (rows != shown_rows_) full_ = true;
    if (full_) {
      // Nothing on the terminal is known: cleared, margins black, then painted, centred.
      shown_rows_ = rows;
      off_x_ = (cols_ - kColumns) / 2;
      off_y_ = (rows_ - rows) / 2;
      clear_and_paint(term_, out);
      full_ = false;
      notice_shown_ = false;
    } else {
      int changed = 0, glyphs = 0;
      for (int row = 0; row < rows; ++row)
        for (int col = 0; col < kColumns; ++col) {
          changed += !(target_[row][col] == term_.cells[row][col]);
          glyphs += target_[row][col].pen.fg != kAnyFg;
        }
      if (changed) {
        Strategy best = kStrategies;
        for (int i = 0; i < kStrategies; ++i) {
          const auto way = static_cast<Strategy>(i);
          const size_t best_bytes = best == kStrategies ? SIZE_MAX : trials_[best].bytes.size();
          if (try_strategy(way, glyphs, best_bytes) && trials_[way].bytes.size() < best_bytes)
            best = way;
        }
        out += trials_[best].bytes;
        term_ = trials_[best].term;
      }
    }

    const Cursor& cur = m.cursor();
    const int cur_row = cur.row - first_row_;
    if (cur.visible && cur_row < rows && cur.col < kColumns && cur_row >= 0 && cur.col >= 0) {
      move_to(term_, cur.col, cur_row, out);
      if (term_.cursor_shown != 1) out += kCursorShow;
      term_.cursor_shown = 1;
    } else if (term_.cursor_shown != 0) {
      out += kCursorHide;
      term_.cursor_shown = 0;
    }
  }

  if (out.size() == empty)
    out.clear();
  else
    out += kSyncEnd;
}

}  // namespace pc
