// The cursor moves the presenter sends: the shortest of the ways a terminal offers, and never
// a relative step from a place that is not known.
#include "platform/terminal/cursor_cost.h"

#include <gtest/gtest.h>

namespace {

// Each case gives a start (-1 where the column or row is unknown), a 0-based target, whether VPA
// may be used, and the exact bytes expected; absolute sequences count from 1, so column 5, row 3
// becomes "\x1b[4;6H".
TEST(CursorCostTest, TakesTheShortestWay) {
  struct Case {
    const char* what;
    int from_col, from_row, col, row;
    bool vpa;
    const char* bytes;
  };
  const Case cases[] = {
      {"unknown place: absolute", -1, -1, 5, 3, true, "\x1b[4;6H"},
      {"home", -1, -1, 0, 0, true, "\x1b[H"},
      {"first column of a row", -1, -1, 0, 9, true, "\x1b[10H"},
      {"unknown column, known row: CR", -1, 4, 0, 4, false, "\r"},
      {"unknown column: no relative column step", -1, 4, 7, 4, false, "\x1b[8G"},
      {"one down: a line feed", 0, 2, 0, 3, false, "\n"},
      {"two down: line feeds", 10, 2, 10, 4, false, "\n\n"},
      {"many down: CUD", 10, 2, 10, 20, false, "\x1b[18B"},
      {"up", 10, 20, 10, 2, false, "\x1b[18A"},
      {"far up, VPA shorter", 10, 20, 10, 0, true, "\x1b[d"},
      {"one left: backspace", 10, 2, 9, 2, false, "\b"},
      {"five left: CUB", 75, 2, 70, 2, false, "\x1b[5D"},
      {"far left: CHA", 60, 2, 10, 2, false, "\x1b[11G"},
      {"right", 10, 2, 15, 2, false, "\x1b[5C"},
      {"next row start", 79, 2, 0, 3, false, "\n\r"},
      {"relative not shorter than CUP", 70, 20, 2, 1, false, "\x1b[2;3H"},
  };
  for (const Case& c : cases) {
    std::string out;
    // Appends to the string rather than replacing it, so each case starts from an empty one.
    pc::AppendCursorMove(out, c.from_col, c.from_row, c.col, c.row, c.vpa);
    EXPECT_EQ(out, c.bytes) << c.what;
    // With no known row the only way is an absolute jump, so its length must match the CUP cost,
    // as for home, "\x1b[H", which is three bytes.
    if (c.from_row < 0) {
      EXPECT_EQ(out.size(), static_cast<size_t>(pc::CupCost(c.col, c.row))) << c.what;
    }
  }
}

}  // namespace
