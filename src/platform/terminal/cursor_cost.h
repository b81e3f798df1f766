// What moving the terminal's cursor costs in bytes, and the shortest way to make a move. The
// presenter prices every jump, erase and scroll with these, so the cheapest way is always
// chosen by the same arithmetic that writes it.
#pragma once
#include <string>

namespace pc {

// The digits of a 1-based coordinate or count as sent (three at most in any window drawn).
constexpr int Digits(int v) { return v >= 100 ? 3 : v >= 10 ? 2 : 1; }

// "CSI n X", n left out when it is 1 (the default of every sequence used here).
void AppendCsi(std::string& out, int n, char final);
constexpr int CsiCost(int n) { return n == 1 ? 3 : 3 + Digits(n); }

// CUP to a 0-based terminal cell, the defaults (row 1, column 1) left out.
void AppendCup(std::string& out, int col, int row);
constexpr int CupCost(int col, int row) {
  if (col == 0) return row == 0 ? 3 : 3 + Digits(row + 1);
  return 4 + Digits(row + 1) + Digits(col + 1);
}

// CHA (column absolute) or VPA (row absolute) to a 0-based column or row.
constexpr int AbsoluteCost(int at) { return at == 0 ? 3 : 3 + Digits(at + 1); }

// Appends the fewest bytes that take the cursor from (from_col, from_row) to (col, row), all
// 0-based terminal cells; a negative from_col or from_row is not known. Absolute sequences
// always work; relative ones (LF, CR, BS, CUU/CUD/CUF/CUB, and VPA where the terminal has it)
// only from a known row, and column steps only from a known column.
void AppendCursorMove(std::string& out, int from_col, int from_row, int col, int row, bool vpa);

}  // namespace pc
