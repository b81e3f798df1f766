/*
 * Writes cursor movement in bytes. AppendCsi and AppendCup emit exactly the bytes that CsiCost and
 * CupCost count. AppendCursorMove takes the cheapest relative route from CheapestRelative, priced
 * as row part plus column part, and compares it with an absolute CUP, writing whichever is
 * shorter. An unknown from_row keeps the default Way, whose INT_MAX cost always loses to CUP.
 */
#include "platform/terminal/cursor_cost.h"

#include <climits>
#include <cstdlib>

#include "platform/terminal/sgr.h"

namespace pc {

void AppendCsi(std::string& out, int n, char final) {
  out += "\x1b[";
  // A count of 5 with 'B' gives ESC [ 5 B, four bytes, matching CsiCost(5).
  if (n != 1) AppendDecimal(out, static_cast<unsigned>(n));
  out += final;
}

void AppendCup(std::string& out, int col, int row) {
  out += "\x1b[";
  // The row is written whenever the column is, since the column follows the ';'; col 0, row 4
  // gives ESC [ 5 H.
  if (row != 0 || col != 0) AppendDecimal(out, static_cast<unsigned>(row + 1));
  if (col != 0) {
    out += ';';
    AppendDecimal(out, static_cast<unsigned>(col + 1));
  }
  out += 'H';
}

namespace {

enum class RowWay { kStay, kLf, kCud, kCuu, kVpa };
enum class ColWay { kStay, kCr, kCha, kCuf, kCub, kBs, kCrCuf };

struct Way {
  RowWay row = RowWay::kStay;
  ColWay col = ColWay::kStay;
  int cost = INT_MAX;
};

// The cheapest relative move, from a known row.
Way CheapestRelative(int from_col, int from_row, int col, int row, bool vpa) {
  Way w;
  int row_cost = 0;
  if (row != from_row) {
    const int k = std::abs(row - from_row);
    row_cost = CsiCost(k);
    w.row = row > from_row ? RowWay::kCud : RowWay::kCuu;
    // Line feeds only go down and win only while k < CsiCost(k): k=3 costs 3 against 4, but k=4
    // ties and keeps CUD.
    if (row > from_row && k < row_cost) row_cost = k, w.row = RowWay::kLf;  // line feeds
    if (vpa && AbsoluteCost(row) < row_cost) row_cost = AbsoluteCost(row), w.row = RowWay::kVpa;
  }
  int col_cost = INT_MAX;
  auto consider = [&](ColWay way, int cost) {
    if (cost < col_cost) col_cost = cost, w.col = way;
  };
  // Without a known column, only CR, CHA and CR+CUF remain, since all three start from a fixed
  // column.
  const bool known = from_col >= 0;
  if (known && col == from_col) consider(ColWay::kStay, 0);
  if (col == 0) consider(ColWay::kCr, 1);
  consider(ColWay::kCha, AbsoluteCost(col));
  if (col > 0) consider(ColWay::kCrCuf, 1 + CsiCost(col));
  if (known && col > from_col) consider(ColWay::kCuf, CsiCost(col - from_col));
  if (known && col < from_col) {
    consider(ColWay::kCub, CsiCost(from_col - col));
    consider(ColWay::kBs, from_col - col);  // backspaces
  }
  w.cost = row_cost + col_cost;
  return w;
}

}  // namespace

void AppendCursorMove(std::string& out, int from_col, int from_row, int col, int row, bool vpa) {
  const Way w = from_row >= 0 ? CheapestRelative(from_col, from_row, col, row, vpa) : Way{};
  // A tie goes to CUP. Moving from (10,5) to (0,6) costs LF plus CR, 2 bytes, against CupCost 4.
  if (w.cost >= CupCost(col, row)) {
    AppendCup(out, col, row);
    return;
  }
  // from_row is known here, because an unknown row has already returned through CUP.
  const int k = std::abs(row - from_row);
  switch (w.row) {
    case RowWay::kStay: break;
    case RowWay::kLf: out.append(static_cast<size_t>(k), '\n'); break;
    case RowWay::kCud: AppendCsi(out, k, 'B'); break;
    case RowWay::kCuu: AppendCsi(out, k, 'A'); break;
    case RowWay::kVpa: AppendCsi(out, row + 1, 'd'); break;
  }
  switch (w.col) {
    case ColWay::kStay: break;
    case ColWay::kCr: out += '\r'; break;
    case ColWay::kCha: AppendCsi(out, col + 1, 'G'); break;
    case ColWay::kCuf: AppendCsi(out, col - from_col, 'C'); break;
    case ColWay::kCub: AppendCsi(out, from_col - col, 'D'); break;
    case ColWay::kBs: out.append(static_cast<size_t>(from_col - col), '\b'); break;
    case ColWay::kCrCuf: out += '\r'; AppendCsi(out, col, 'C'); break;
  }
}

}  // namespace pc
