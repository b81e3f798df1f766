// The art check and the reader agree on when art scrolls the screen: each piece of art of
// the table is drawn as the art viewer draws it (the console's standard output into the
// console device, on a cleared 80x25 screen), and the check refuses it exactly when that
// drawing lost the art's top row. The table holds what the device does at its edges: a
// cursor-down stops at the bottom row, a place below it is ignored, the 80th character of
// a row wraps by itself, a line feed on the bottom row and the bottom right cell scroll.
#include <gtest/gtest.h>

#include <string>

#include "console/dos_stdio.h"
#include "datafile/art_canvas.h"
#include "packer_fixtures.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

using tooltest::Bytes;

struct ArtCase {
  const char* name;
  std::string art;  // drawn after "TOP" on row 1
  bool scrolls;
  int bottom_row;   // where "END" shows when it does not scroll (1-based), 0: not checked
};
void PrintTo(const ArtCase& c, std::ostream* os) { *os << c.name; }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kFullRow(80, 'x');

// The screen as the art viewer leaves it, before its prompt.
std::string RowText(const pc::VideoMemory& v, int row) {
  std::string s;
  for (int c = 0; c < pc::kColumns; ++c) s += static_cast<char>(v.ch(c, row - 1));
  return s;
}

class ArtOnTheDevice : public ::testing::TestWithParam<ArtCase> {};

TEST_P(ArtOnTheDevice, CheckAndReaderAgree) {
  const ArtCase& c = GetParam();
  const std::string art = "\x1b[0mTOP" + c.art;
  pc::HeadlessHost host(false);
  pc::machine().set_mode(pc::kModeC80);
  dos::stdout_reset();
  for (unsigned char b : art) dos::putc(b);
  const pc::VideoMemory& shown = pc::machine().video;
  const bool reader_scrolled = RowText(shown, 1).rfind("TOP", 0) != 0;
  EXPECT_EQ(reader_scrolled, c.scrolls) << "the table is wrong about the device";

  bool check_refused = false;
  for (const datafile::Problem& p : datafile::CanvasProblems(Bytes(art), "ad.ans", false))
    check_refused |= p.severity == datafile::Severity::Error;
  EXPECT_EQ(check_refused, reader_scrolled);
  EXPECT_EQ(datafile::ScreenProblems(Bytes(art), "s.ans").empty(), !reader_scrolled);
  if (c.bottom_row > 0) {
    EXPECT_NE(RowText(shown, c.bottom_row).find("END"), std::string::npos) << c.bottom_row;
  }
  EXPECT_TRUE(datafile::CanvasProblems(Bytes(art), "ad.ans", true).empty() ||
              datafile::CanvasProblems(Bytes(art), "ad.ans", true).front().severity != datafile::Severity::Error)
      << "art meant to scroll is never refused for it";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArtOnTheDevice,
    ::testing::Values(
        ArtCase{"CursorDownStopsAtTheBottomRow", "\x1b[40BEND", false, 25},
        ArtCase{"PlaceBelowTheBottomIsIgnored", "\x1b[60;1HEND", false, 1},
        ArtCase{"PlaceOnTheBottomRow", "\x1b[25;1HEND", false, 25},
        ArtCase{"TwentyFourLineFeedsReachRow25", Repeat("\r\n", 24) + "END", false, 25},
        ArtCase{"TwentyFiveLineFeedsScroll", Repeat("\r\n", 25) + "END", true, 0},
        ArtCase{"FullRowsWrapByThemselves", "\r\n" + Repeat(kFullRow, 22) + "END", false, 24},
        ArtCase{"FullRowsAndLineEndsTakeTwoRowsEach", "\r\n" + Repeat(kFullRow + "\r\n", 12) + "END", true, 0},
        ArtCase{"BottomRightCellScrolls", "\x1b[25;80HX", true, 0},
        ArtCase{"BottomRowUpToColumn79", "\x1b[25;1H" + std::string(79, 'y') + "\x1b[1;4HEND", false, 1},
        ArtCase{"LineFeedOnTheBottomRowAfterACursorDown", "\x1b[30B\nEND", true, 0},
        ArtCase{"ClearedAndDrawnAgain", Repeat("\r\n", 20) + "\x1b[2JTOP" + Repeat("\r\n", 20) + "END", false, 21}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
