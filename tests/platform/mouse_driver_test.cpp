// The INT 33h driver as a program sees it through the registers, fed by host reports.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "support/headless_fixture.h"

namespace {

using pc::Regs;

class MouseDriverTest : public test::HeadlessTest {
 protected:
  pc::MouseDriver& drv() { return pc().mouse; }

  Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint16_t si = 0,
            uint16_t di = 0) {
    Regs r;
    r.ax = ax; r.bx = bx; r.cx = cx; r.dx = dx; r.si = si; r.di = di;
    drv().interrupt(r);
    return r;
  }
  void reset() { call(0); }
  void show() { call(1); }
  void hide() { call(2); }
  // Position in driver units and the button bits, as function 3 gives them.
  Regs status() { return call(3); }
  void place(int x, int y) { call(4, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)); }
  void range_x(int lo, int hi) { call(7, 0, static_cast<uint16_t>(lo), static_cast<uint16_t>(hi)); }
  void range_y(int lo, int hi) { call(8, 0, static_cast<uint16_t>(lo), static_cast<uint16_t>(hi)); }
  // host_report takes 0-based cells; these tests speak in 1-based ones like the screen.
  void report(int col, int row, uint8_t buttons) { drv().host_report(col - 1, row - 1, buttons); }
};

class NoMouseDriverTest : public MouseDriverTest {
 protected:
  NoMouseDriverTest() { mouse_installed_ = false; }
};

TEST_F(NoMouseDriverTest, NothingAnswersAndReportsAreIgnored) {
  for (uint16_t fn : {0, 1, 3, 4, 5, 11}) {
    Regs r;
    r.ax = fn; r.bx = 0x1111; r.cx = 0x2222; r.dx = 0x3333; r.si = 0x4444; r.flags = 0x55;
    drv().interrupt(r);
    EXPECT_EQ(r.ax, fn);
    EXPECT_EQ(r.bx, 0x1111);
    EXPECT_EQ(r.cx, 0x2222);
    EXPECT_EQ(r.dx, 0x3333);
    EXPECT_EQ(r.si, 0x4444);
    EXPECT_EQ(r.flags, 0x55);
  }
  const uint64_t gen = drv().generation();
  report(3, 3, pc::kButtonLeft);
  EXPECT_EQ(drv().generation(), gen);
  EXPECT_FALSE(drv().pointer_shown());
}

TEST_F(MouseDriverTest, ResetAnswersAndSetsTheStartState) {
  report(5, 5, pc::kButtonLeft);
  show();
  const Regs r = call(0);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 3);
  EXPECT_FALSE(drv().pointer_shown());  // hidden: level -1
  Regs s = status();
  EXPECT_EQ(s.cx, 320);
  EXPECT_EQ(s.dx, 100);
  EXPECT_EQ(s.bx, 0);
  // Full ranges: the far corner of the 80x25 text screen.
  place(10000, 10000);
  s = status();
  EXPECT_EQ(s.cx, 639);
  EXPECT_EQ(s.dx, 199);
  place(-50, -50);
  s = status();
  EXPECT_EQ(s.cx, 0);
  EXPECT_EQ(s.dx, 0);
  // Nothing counted before the reset survives it.
  EXPECT_EQ(call(5, 0).bx, 0);
  EXPECT_EQ(call(11).cx, 0);
}

TEST_F(MouseDriverTest, ResetIn80x50CoversFiftyRows) {
  pc().set_mode(pc::kModeC4350);
  reset();
  EXPECT_EQ(status().dx, 200);
  place(0, 10000);
  EXPECT_EQ(status().dx, 399);
}

TEST_F(MouseDriverTest, VisibilityLevelNests) {
  struct Case {
    const char* ops;  // s = show, h = hide, after a reset
    bool shown;
  };
  const std::vector<Case> cases = {
      {"", false},       {"s", true},    {"ss", true},    {"ssh", false},
      {"shs", true},     {"shhs", false}, {"shhss", true}, {"sssh", false},
  };
  for (const Case& c : cases) {
    reset();
    for (const char* p = c.ops; *p; ++p) *p == 's' ? show() : hide();
    EXPECT_EQ(drv().pointer_shown(), c.shown) << c.ops;
  }
}

TEST_F(MouseDriverTest, RangesClampThePointerAtOnce) {
  reset();
  place(600, 150);
  range_y(8, 100);
  EXPECT_EQ(status().dx, 100);
  range_x(200, 16);  // reversed: taken as 16..200
  EXPECT_EQ(status().cx, 200);
  place(0, 0);
  EXPECT_EQ(status().cx, 16);
  EXPECT_EQ(status().dx, 8);
  report(80, 25, 0);
  EXPECT_EQ(status().cx, 200);
  EXPECT_EQ(status().dx, 100);
}

TEST_F(MouseDriverTest, ReportsMoveThePointerToTheCellsFirstUnit) {
  struct Case {
    int col, row;  // 1-based, as reported (possibly off the screen)
    uint8_t buttons;
    uint16_t x, y, bx;
  };
  const std::vector<Case> cases = {
      {1, 1, 0, 0, 0, 0},
      {80, 25, pc::kButtonRight, 632, 192, 2},
      {11, 5, pc::kButtonLeft | pc::kButtonMiddle, 80, 32, 5},
      {200, 90, 0, 632, 192, 0},           // off the screen: its edge
      {-4, 0, 0, 0, 0, 0},
      {2, 2, 0xF8 | pc::kButtonLeft, 8, 8, 1},  // unknown buttons are dropped
  };
  reset();
  for (const Case& c : cases) {
    report(c.col, c.row, c.buttons);
    status();  // the new place first; its buttons on the next read
    const Regs s = status();
    EXPECT_EQ(s.cx, c.x) << c.col << "," << c.row;
    EXPECT_EQ(s.dx, c.y) << c.col << "," << c.row;
    EXPECT_EQ(s.bx, c.bx) << c.col << "," << c.row;
  }
}

// A press reported with a move (one read of a terminal's input, a touch): the program reads
// the pointer at its new place with the buttons as they were, then the press there; a press
// where the pointer was read comes at once; transitions and motion never wait.
TEST_F(MouseDriverTest, ThePointerIsSeenAtRestBeforeAPressAtANewPlace) {
  reset();
  report(10, 5, 0);
  EXPECT_EQ(status().cx, 72);
  report(20, 7, 0);                  // a move,
  report(30, 9, 0);                  // another,
  report(30, 9, pc::kButtonLeft);    // the press and the release where it ended,
  report(30, 9, 0);
  Regs s = status();
  EXPECT_EQ(s.cx, 232);
  EXPECT_EQ(s.dx, 64);
  EXPECT_EQ(s.bx, 0);
  s = status();
  EXPECT_EQ(s.cx, 232);
  EXPECT_EQ(s.bx, pc::kButtonLeft);  // a click between two reads is seen once
  EXPECT_EQ(status().bx, 0);

  report(30, 9, pc::kButtonRight);   // where the program read it: at once
  EXPECT_EQ(status().bx, pc::kButtonRight);
  report(30, 9, 0);

  // Press at a new place, then a drag on: the press is read where it was made.
  report(40, 3, pc::kButtonLeft);
  report(50, 4, pc::kButtonLeft);
  report(50, 4, 0);
  EXPECT_EQ(status().cx, 312);
  s = status();
  EXPECT_EQ(s.cx, 392);  // dragged with the button held
  EXPECT_EQ(s.bx, pc::kButtonLeft);
  s = status();
  EXPECT_EQ(s.cx, 392);
  EXPECT_EQ(s.bx, 0);

  // Counters and motion take what was held back at once.
  report(5, 5, pc::kButtonMiddle);
  report(5, 5, 0);
  const Regs press = call(5, 2);
  EXPECT_EQ(press.bx, 1);
  EXPECT_EQ(press.cx, 32);
  EXPECT_EQ(call(6, 2).bx, 1);
  EXPECT_EQ(status().bx, pc::kButtonMiddle);  // and status sees it once

  // A host that loses its buttons, or a reset, ends what was held back.
  report(70, 20, pc::kButtonLeft);
  drv().host_release_all();
  s = status();
  EXPECT_EQ(s.cx, 552);
  EXPECT_EQ(s.bx, pc::kButtonLeft);  // the press happened; it is seen once
  EXPECT_EQ(status().bx, 0);
  report(2, 2, pc::kButtonLeft);
  reset();
  EXPECT_EQ(status().bx, 0);
  EXPECT_EQ(status().bx, 0);
}

// A program that never reads the pointer holds back a bounded number of reports.
TEST_F(MouseDriverTest, ReportsHeldBackAreBounded) {
  reset();
  for (int i = 0; i < 10000; ++i) report(1 + i % 80, 1 + i % 25, (i & 1) ? pc::kButtonLeft : 0);
  report(3, 3, 0);
  EXPECT_EQ(drv().pointer_col(), 2);  // drawn where the mouse is
  // Each read lets the program catch up; it is there within the bound.
  Regs s;
  for (int i = 0; i <= 32 && !(s.cx == 16 && s.dx == 16 && s.bx == 0); ++i) s = status();
  EXPECT_EQ(s.cx, 16);
  EXPECT_EQ(s.dx, 16);
  EXPECT_EQ(s.bx, 0);
}

TEST_F(MouseDriverTest, AClickBetweenTwoReadsIsSeenOnce) {
  reset();
  report(5, 5, 0);
  status();
  report(5, 5, pc::kButtonRight);
  report(5, 5, 0);
  EXPECT_EQ(status().bx, pc::kButtonRight);
  EXPECT_EQ(status().bx, 0);
  EXPECT_EQ(call(5, 1).bx, 1);
  EXPECT_EQ(call(6, 1).bx, 1);
}

TEST_F(MouseDriverTest, PressAndReleaseCountersPerButton) {
  reset();
  report(3, 4, pc::kButtonLeft);                      // left down
  report(6, 7, pc::kButtonLeft | pc::kButtonRight);   // right down, left held
  report(9, 10, pc::kButtonRight);                    // left up
  report(9, 10, pc::kButtonRight | pc::kButtonLeft);  // left down again

  Regs left = call(5, 0);
  EXPECT_EQ(left.ax, 3);  // both held now
  EXPECT_EQ(left.bx, 2);
  EXPECT_EQ(left.cx, 64);  // the last press
  EXPECT_EQ(left.dx, 72);
  EXPECT_EQ(call(5, 0).bx, 0);  // reading clears the count
  EXPECT_EQ(call(5, 0).cx, 64);  // but not the place

  Regs right = call(5, 1);
  EXPECT_EQ(right.bx, 1);
  EXPECT_EQ(right.cx, 40);
  EXPECT_EQ(right.dx, 48);

  Regs left_up = call(6, 0);
  EXPECT_EQ(left_up.bx, 1);
  EXPECT_EQ(left_up.cx, 64);
  EXPECT_EQ(call(6, 1).bx, 0);

  EXPECT_EQ(status().bx, 3);
  drv().host_release_all();  // the host lost the buttons: both count as released
  EXPECT_EQ(status().bx, 0);
  EXPECT_EQ(call(6, 0).bx, 1);
  EXPECT_EQ(call(6, 1).bx, 1);

  // A button number the driver does not know: no count, the current place.
  const Regs unknown = call(5, 7);
  EXPECT_EQ(unknown.bx, 0);
  EXPECT_EQ(unknown.cx, 64);
  EXPECT_EQ(unknown.dx, 72);
}

TEST_F(MouseDriverTest, MotionCountersFollowTheMouseInMickeys) {
  reset();
  report(10, 10, 0);  // the first report only sets where the mouse is
  EXPECT_EQ(call(11).cx, 0);
  report(13, 12, 0);
  Regs m = call(11);
  EXPECT_EQ(m.cx, 24);  // 3 cells at 8 mickeys per 8 units
  EXPECT_EQ(m.dx, 32);  // 2 cells at 16
  m = call(11);
  EXPECT_EQ(m.cx, 0);
  EXPECT_EQ(m.dx, 0);

  range_x(80, 80);  // the pointer cannot move sideways; the mouse still counts
  report(11, 12, 0);
  m = call(11);
  EXPECT_EQ(static_cast<int16_t>(m.cx), -16);
  EXPECT_EQ(status().cx, 80);

  call(15, 0, 3, 5);
  report(12, 13, 0);
  m = call(11);
  EXPECT_EQ(m.cx, 3);
  EXPECT_EQ(m.dx, 5);
}

TEST_F(MouseDriverTest, ProtectedAreaHidesUntilTheNextShow) {
  reset();
  show();
  report(5, 5, 0);
  call(16, 0, 80, 80, 160, 160);  // cells 11..21 both ways
  EXPECT_TRUE(drv().pointer_shown());
  report(15, 15, 0);
  EXPECT_FALSE(drv().pointer_shown());
  report(5, 5, 0);  // leaving the area does not bring it back
  EXPECT_FALSE(drv().pointer_shown());
  show();
  EXPECT_TRUE(drv().pointer_shown());
  report(15, 15, 0);  // the show cleared the area
  EXPECT_TRUE(drv().pointer_shown());
}

TEST_F(MouseDriverTest, GenerationMarksWhatThePresenterDraws) {
  reset();
  uint64_t gen = drv().generation();
  report(4, 4, 0);  // hidden pointer: nothing to redraw
  EXPECT_EQ(drv().generation(), gen);
  show();
  EXPECT_GT(drv().generation(), gen);
  EXPECT_EQ(drv().pointer_col(), 3);
  EXPECT_EQ(drv().pointer_row(), 3);
  gen = drv().generation();
  report(4, 4, pc::kButtonLeft);  // same cell
  EXPECT_EQ(drv().generation(), gen);
  report(5, 4, pc::kButtonLeft);
  EXPECT_GT(drv().generation(), gen);
  gen = drv().generation();
  hide();
  EXPECT_GT(drv().generation(), gen);
}

}  // namespace

// A host that knows pixels reports driver units: the pointer lands on any unit, clamped to the
// virtual screen, and the motion counters count every unit (mickeys = units * ratio / 8, the
// remainder carried so slow moves add up).
TEST_F(MouseDriverTest, UnitReportsKeepTheirResolutionAndCountMotionExactly) {
  reset();
  drv().host_report_units(100, 50, 0);
  Regs s = status();
  EXPECT_EQ(s.cx, 100);
  EXPECT_EQ(s.dx, 50);
  drv().host_report_units(5000, -3, 0);
  s = status();
  EXPECT_EQ(s.cx, 639);
  EXPECT_EQ(s.dx, 0);

  Regs m;
  m.ax = 0x0B;
  drv().interrupt(m);  // clears the counters
  drv().host_report_units(0, 0, 0);
  for (int i = 1; i <= 12; ++i) drv().host_report_units(i, i, 0);  // 12 single-unit steps
  m = Regs{};
  m.ax = 0x0B;
  drv().interrupt(m);
  EXPECT_EQ(static_cast<int16_t>(m.cx), 12 - 639) << "8 mickeys per 8 units horizontally";
  EXPECT_EQ(static_cast<int16_t>(m.dx), 24) << "16 mickeys per 8 units vertically";
}
