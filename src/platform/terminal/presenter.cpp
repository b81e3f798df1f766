#include "platform/terminal/presenter.h"

#include <algorithm>
#include <climits>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";
constexpr const char* kCursorHide = "\x1b[?25l";
constexpr const char* kCursorShow = "\x1b[?25h";
constexpr Pen kBlankPen{7, 0};

// The attribute of the cell under the text-mode pointer: the usual default screen mask 77FFh
// and cursor mask 7700h applied to the cell, which swaps to the complementary colours.
constexpr uint8_t PointerAttr(uint8_t attr) { return (attr & 0x77) ^ 0x77; }

constexpr bool BlankGlyph(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

int Digits(int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// "CSI n X" with n left out when it is 1 (the default of every sequence used here).
void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  if (n != 1) AppendDecimal(out, static_cast<unsigned>(n));
  out += final;
}
int CsiCost(int n) { return n == 1 ? 3 : 3 + Digits(n); }

void AppendCup(std::string& out, int col, int row) {
  out += "\x1b[";
  if (row != 0 || col != 0) AppendDecimal(out, static_cast<unsigned>(row + 1));
  if (col != 0) {
    out += ';';
    AppendDecimal(out, static_cast<unsigned>(col + 1));
  }
  out += 'H';
}
int CupCost(int col, int row) {
  if (col == 0) return row == 0 ? 3 : 3 + Digits(row + 1);
  return 4 + Digits(row + 1) + Digits(col + 1);
}

size_t GlyphBytes(uint8_t ch) {
  char utf8[4];
  return Cp437ToUtf8(ch, utf8);
}

}  // namespace

Presenter::Presenter() {
  scratch_.reserve(64);
  invalidate();
}

void Presenter::set_size(int cols, int rows) {
  if (cols == cols_ && rows == rows_) return;
  cols_ = cols;
  rows_ = rows;
  invalidate();
}

void Presenter::set_truecolor(bool on) {
  if (on == truecolor_) return;
  truecolor_ = on;
  invalidate();
}

void Presenter::invalidate() {
  full_ = true;
  notice_shown_ = false;
  forget_cursor();
  pen_ = Pen{};
}

void Presenter::build_target(const Machine& m, int rows, bool blink_off) {
  const uint8_t* mem = m.video.bytes();
  const bool pointer = m.mouse.pointer_shown();
  const int pcol = m.mouse.pointer_col(), prow = m.mouse.pointer_row();
  visible_blink_ = false;
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const uint8_t* cell = mem + VideoMemory::offset(col, row);
      const uint8_t ch = cell[0];
      uint8_t attr = cell[1];
      if (pointer && col == pcol && row == prow) attr = PointerAttr(attr);
      Shown& t = target_[row][col];
      t.ch = ch;
      t.pen.fg = attr & 0x0F;
      t.pen.bg = (attr >> 4) & 0x07;
      if ((attr & 0x80) && t.pen.fg != t.pen.bg && !BlankGlyph(ch)) {
        visible_blink_ = true;
        // VGA blink: in the off phase the glyph disappears into its background.
        if (blink_off) t.pen.fg = t.pen.bg;
      }
    }
  }
}

uint64_t Presenter::next_blink_flip_us(uint64_t now_us) const {
  if (!visible_blink_ || notice_shown_) return UINT64_MAX;
  return (now_us / kBlinkPhaseUs + 1) * kBlinkPhaseUs;
}

void Presenter::hide_cursor_for_drawing(std::string& out) {
  if (cursor_shown_ == 0) return;
  out += kCursorHide;
  cursor_shown_ = 0;
}

void Presenter::move_to(int col, int row, std::string& out) {
  if (term_row_ == row && term_col_ == col) return;
  enum Way { kCup, kRight, kLeft, kCha, kCr, kCrRight, kDown, kUp, kLf, kCrLf };
  Way best = kCup;
  int best_cost = CupCost(col, row);
  auto consider = [&](Way w, int cost) {
    if (cost < best_cost) best = w, best_cost = cost;
  };
  if (term_col_ >= 0 && term_row_ >= 0) {
    if (row == term_row_) {
      consider(kCha, col == 0 ? 3 : 3 + Digits(col + 1));
      if (col > term_col_) consider(kRight, CsiCost(col - term_col_));
      if (col < term_col_) {
        consider(kLeft, CsiCost(term_col_ - col));
        consider(col == 0 ? kCr : kCrRight, col == 0 ? 1 : 1 + CsiCost(col));
      }
    } else if (col == term_col_) {
      if (row > term_row_) {
        consider(kDown, CsiCost(row - term_row_));
        if (row - term_row_ <= 2) consider(kLf, row - term_row_);
      } else {
        consider(kUp, CsiCost(term_row_ - row));
      }
    } else if (col == 0 && row == term_row_ + 1) {
      consider(kCrLf, 2);
    }
  }
  switch (best) {
    case kCup: AppendCup(out, col, row); break;
    case kRight: AppendCsi(out, col - term_col_, 'C'); break;
    case kLeft: AppendCsi(out, term_col_ - col, 'D'); break;
    case kCha: AppendCsi(out, col + 1, 'G'); break;
    case kCr: out += '\r'; break;
    case kCrRight: out += '\r'; AppendCsi(out, col, 'C'); break;
    case kDown: AppendCsi(out, row - term_row_, 'B'); break;
    case kUp: AppendCsi(out, term_row_ - row, 'A'); break;
    case kLf: out.append(static_cast<size_t>(row - term_row_), '\n'); break;
    case kCrLf: out += "\r\n"; break;
  }
  term_col_ = col;
  term_row_ = row;
}

void Presenter::put_cell(int col, int row, std::string& out) {
  const Shown& t = target_[row][col];
  AppendSgr(out, pen_, t.pen, truecolor_);
  pen_ = t.pen;
  char utf8[4];
  out.append(utf8, Cp437ToUtf8(t.ch, utf8));
  shadow_[row][col] = t;
  // After the last column the terminal's cursor position is not to be trusted.
  term_col_ = col + 1 < cols_ ? col + 1 : -1;
}

// Bytes needed to step over cols [from, to) of row by sending again what they show.
size_t Presenter::resend_cost(int row, int from, int to) const {
  size_t cost = 0;
  Pen pen = pen_;
  for (int col = from; col < to; ++col) {
    const Shown& s = shadow_[row][col];
    if (!s.pen.known()) return SIZE_MAX;
    if (!(s.pen == pen)) {
      scratch_.clear();
      AppendSgr(scratch_, pen, s.pen, truecolor_);
      cost += scratch_.size();
      pen = s.pen;
    }
    cost += GlyphBytes(s.ch);
  }
  return cost;
}

void Presenter::render_notice(std::string& out) {
  hide_cursor_for_drawing(out);
  AppendSgr(out, pen_, kBlankPen, truecolor_);
  pen_ = kBlankPen;
  out += "\x1b[2J";
  char text[96];
  const int len = snprintf(text, sizeof text,
                           "DUSKHARBOR needs a terminal of at least %dx%d (this one is %dx%d)",
                           kMinCols, kMinRows, cols_, rows_);
  // Broken into lines of the terminal's width.
  const int width = std::max(cols_, 1);
  for (int start = 0, row = 0; start < len && row < std::max(rows_, 1); start += width, ++row) {
    AppendCup(out, 0, row);
    out.append(text + start, static_cast<size_t>(std::min(width, len - start)));
  }
  notice_shown_ = true;
  full_ = true;  // whatever comes after the notice starts from a clear screen
  term_col_ = term_row_ = -1;
  shown_rows_ = 0;
}

void Presenter::render(const Machine& m, uint64_t now_us, std::string& out) {
  out.clear();
  out += kSyncBegin;
  const size_t empty = out.size();

  if (cols_ < kMinCols || rows_ < kMinRows) {
    if (!notice_shown_) render_notice(out);
  } else {
    const int rows = std::min(m.video.rows(), rows_);
    build_target(m, rows, (now_us / kBlinkPhaseUs) & 1);
    if (rows != shown_rows_) full_ = true;
    if (full_) {
      // Black everywhere, margins included, then every cell of the screen.
      hide_cursor_for_drawing(out);
      AppendSgr(out, pen_, kBlankPen, truecolor_);
      pen_ = kBlankPen;
      out += "\x1b[2J";
      for (auto& line : shadow_)
        for (Shown& s : line) s = Shown{};
      full_ = false;
      notice_shown_ = false;
      shown_rows_ = rows;
    }

    for (int row = 0; row < rows; ++row) {
      for (int col = 0; col < kColumns; ++col) {
        if (target_[row][col] == shadow_[row][col]) continue;
        hide_cursor_for_drawing(out);
        // A short run of unchanged cells is cheaper to send again than to jump over.
        const int gap = col - term_col_;
        if (term_row_ == row && term_col_ >= 0 && gap > 0 && gap <= 8) {
          const size_t jump = std::min(CsiCost(gap), 3 + Digits(col + 1));
          if (resend_cost(row, term_col_, col) <= jump)
            for (int c = term_col_; c < col; ++c) put_cell(c, row, out);
        }
        move_to(col, row, out);
        put_cell(col, row, out);
      }
    }

    const Cursor& cur = m.cursor();
    if (cur.visible && cur.row < rows && cur.col < kColumns && cur.row >= 0 && cur.col >= 0) {
      move_to(cur.col, cur.row, out);
      if (cursor_shown_ != 1) out += kCursorShow;
      cursor_shown_ = 1;
    } else if (cursor_shown_ != 0) {
      out += kCursorHide;
      cursor_shown_ = 0;
    }
  }

  if (out.size() == empty)
    out.clear();
  else
    out += kSyncEnd;
}

}  // namespace pc
