// Console services: window-relative output, wrap and scroll, control bytes, argument
// checks, text modes and the keyboard, on the headless PC.
#include "console/conio.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"

namespace {

using namespace dos;

class ConioTest : public test::HeadlessTest {};

TEST_F(ConioTest, OutputIsRelativeToTheWindowInTheCurrentColours) {
  window(10, 5, 20, 8);
  textcolor(YELLOW);
  textbackground(BLUE);
  gotoxy(2, 3);
  cprintf("Hi%d", 7);
  EXPECT_EQ(text(11, 7, 3), "Hi7");
  EXPECT_EQ(attr(11, 7), 0x1E);
  EXPECT_EQ(cursor_col(), 14);
  EXPECT_EQ(cursor_row(), 7);
  EXPECT_EQ(wherex(), 5);
  EXPECT_EQ(wherey(), 3);
}

TEST_F(ConioTest, ClrscrFillsOnlyTheWindowAndHomesTheCursor) {
  textbackground(RED);
  window(3, 3, 5, 4);
  clrscr();
  EXPECT_EQ(attr(3, 3), 0x47);
  EXPECT_EQ(attr(5, 4), 0x47);
  EXPECT_EQ(attr(6, 4), 0x07);
  EXPECT_EQ(attr(3, 5), 0x07);
  EXPECT_EQ(cursor_col(), 3);
  EXPECT_EQ(cursor_row(), 3);
}

TEST_F(ConioTest, WrapsAfterTheRightColumnAndScrollsWhenTheLastCellIsWritten) {
  window(1, 1, 4, 2);
  cprintf("abcd");  // fills row 1, cursor wraps to row 2
  EXPECT_EQ(cursor_col(), 1);
  EXPECT_EQ(cursor_row(), 2);
  cprintf("efgh");  // the window's last cell: the window scrolls up one row
  EXPECT_EQ(text(1, 1, 4), "efgh");
  EXPECT_EQ(text(1, 2, 4), "    ");
  EXPECT_EQ(text(5, 1, 1), " ");  // outside the window nothing moved
  EXPECT_EQ(cursor_row(), 2);
  EXPECT_EQ(cursor_col(), 1);
}

TEST_F(ConioTest, ControlBytes) {
  window(5, 5, 20, 10);
  gotoxy(4, 2);
  cprintf("ab\ncd");  // LF: one row down, same column
  EXPECT_EQ(text(8, 6, 2), "ab");
  EXPECT_EQ(text(10, 7, 2), "cd");
  cprintf("\rX");  // CR: to the window's left edge
  EXPECT_EQ(ch(5, 7), 'X');
  cprintf("\b\bY");  // BS steps left but never past the left edge
  EXPECT_EQ(ch(5, 7), 'Y');
  const int beeps = host().beeps;
  cprintf("\a");
  EXPECT_EQ(host().beeps, beeps + 1);
  EXPECT_EQ(cursor_col(), 6);
  window(1, 1, 80, 25);
  gotoxy(1, 25);
  cprintf("\n");  // LF below the bottom row scrolls the window
  EXPECT_EQ(ch(5, 6), 'Y');
}

TEST_F(ConioTest, BadWindowsAndPositionsAreIgnored) {
  window(10, 10, 20, 12);
  struct { int l, t, r, b; } bad[] = {{0, 1, 5, 5}, {1, 0, 5, 5}, {5, 5, 81, 6},
                                      {5, 5, 6, 26}, {9, 5, 8, 6}, {5, 9, 6, 8}};
  for (auto w : bad) window(w.l, w.t, w.r, w.b);
  const ConsoleState& s = console_state();
  EXPECT_EQ(s.left, 10);
  EXPECT_EQ(s.top, 10);
  EXPECT_EQ(s.right, 20);
  EXPECT_EQ(s.bottom, 12);

  gotoxy(2, 2);
  for (auto p : {std::pair{0, 1}, {1, 0}, {12, 1}, {1, 4}}) gotoxy(p.first, p.second);
  EXPECT_EQ(cursor_col(), 11);
  EXPECT_EQ(cursor_row(), 11);
}

TEST_F(ConioTest, ColoursKeepTheOtherBits) {
  textcolor(LIGHTRED + BLINK);
  textbackground(GREEN);
  EXPECT_EQ(console_state().attr, 0xAC);
  textcolor(WHITE);
  EXPECT_EQ(console_state().attr, 0x2F);
  textbackground(15);  // only three background bits exist
  EXPECT_EQ(console_state().attr, 0x7F);
}

TEST_F(ConioTest, TextModeSwitchesClearButTheModeInForceChangesNothing) {
  cprintf("keep");
  _setcursortype(_NOCURSOR);
  textcolor(WHITE);
  window(2, 2, 3, 3);
  textmode(C80);  // already in force: the screen stays, window and colours reset
  EXPECT_EQ(text(1, 1, 4), "keep");
  EXPECT_FALSE(pc().cursor().visible);
  EXPECT_EQ(console_state().attr, 0x07);
  EXPECT_EQ(console_state().right, 80);

  textmode(C4350);
  EXPECT_EQ(pc().video.rows(), 50);
  EXPECT_EQ(console_state().bottom, 50);
  EXPECT_EQ(text(1, 1, 4), "    ");
  _setcursortype(_NOCURSOR);
  textmode(C80);
  EXPECT_EQ(pc().video.rows(), 25);
  EXPECT_TRUE(pc().cursor().visible);
  EXPECT_EQ(cursor_col(), 1);
  EXPECT_EQ(cursor_row(), 1);
}

TEST_F(ConioTest, StartupAttributeLosesItsBlinkBit) {
  pc().video.put(0, 0, ' ', 0x9E);
  console_reset();
  EXPECT_EQ(console_state().startup_attr, 0x1E);
  textcolor(RED);
  textmode(C80);
  EXPECT_EQ(console_state().attr, 0x1E);
}

TEST_F(ConioTest, ExtendedKeysGiveZeroThenTheScanCode) {
  host().ext_key_at(10, 0x48);
  host().key_at(20, 'a');
  EXPECT_EQ(getch(), 0);
  EXPECT_TRUE(kbhit());  // the second code waits and is not consumed by kbhit
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0x48);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(now_ms(), 20u);
}

TEST_F(ConioTest, KbhitDoesNotConsumeAndDelayIsExact) {
  host().key_at(100, 'k');
  EXPECT_FALSE(kbhit());
  delay(150);
  EXPECT_EQ(now_ms(), 150u);
  EXPECT_TRUE(kbhit());
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 'k');
}

}  // namespace
