// The program's mouse wrappers over the shared register block and the emulated driver.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mouse/mouse.h"
#include "support/headless_fixture.h"

// Written inside namespace mag, so its globals come before the C library's (::y1, ::j1).
namespace mag {
namespace {

// Sentinel placed in out-parameters before a call; if it is still there afterwards, the wrapper
// wrote nothing to that parameter.
constexpr int kUnset = -12345;

// Each test starts on a freshly set-up headless PC with Mouse holding what InitMouse returned, so
// the wrappers are live unless a test clears Mouse.
class MouseModuleTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Mouse = InitMouse();
  }
  // Searches the 80-column text of rows 1 to 25 one row at a time, so a string broken across two
  // rows is not found.
  bool screen_has(const std::string& s) {
    for (int row = 1; row <= 25; ++row)
      if (text(1, row, 80).find(s) != std::string::npos) return true;
    return false;
  }
  // Gives every register field its own value, so a byte-wise compare against it shows any field
  // that a wrapper loaded or the driver answered in.
  static dos::REGPACK pattern() {
    return dos::REGPACK{0xA0A0, 0xB1B1, 0xC2C2, 0xD3D3, 0xE4E4, 0xF5F5, 0x0606, 0x1717, 0x2828,
                        0x3939};
  }
};

class NoMouseTest : public MouseModuleTest {
 protected:
  // Runs before SetUp, so the InitMouse call in SetUp already finds no driver installed.
  NoMouseTest() { mouse_installed_ = false; }
};

TEST_F(NoMouseTest, InitMouseFindsNoDriver) {
  EXPECT_EQ(Mouse, 0);
  EXPECT_EQ(reg.r_ax, 0);
}

TEST_F(MouseModuleTest, InitMouseResetsEvenWhenMouseIsSetAndLeavesTheFlag) {
  ASSERT_EQ(Mouse, 1);
  ShowMouse();
  ASSERT_TRUE(pc().mouse.pointer_shown());
  // A non-zero value other than 1 shows that InitMouse neither needs nor rewrites Mouse. It only
  // returns its answer, here 1, while the reset hides the pointer shown above.
  Mouse = 7;
  EXPECT_EQ(InitMouse(), 1);
  EXPECT_EQ(Mouse, 7);
  EXPECT_FALSE(pc().mouse.pointer_shown());
}

// Everything but InitMouse returns at once while Mouse is 0: no driver call, no result.
TEST_F(MouseModuleTest, EveryWrapperIsANoOpWhileMouseIsZero) {
  // Shows and moves the pointer before clearing Mouse, so the final checks can tell that no gated
  // call hid or moved it.
  ShowMouse();
  SetMousePosition(100, 100);
  Mouse = 0;
  // Reloaded after the setup calls, so any difference at the end comes from the gated calls alone.
  reg = pattern();
  int a = kUnset, b = kUnset, c = kUnset, d = kUnset, e = kUnset, btn = 0;
  HideMouse();
  GetMouseStatus(&a, &b, &c);
  GetTextMouseStatus(&a, &b, &c);
  SetMousePosition(0, 0);
  GetMouseButtonPressInfo(&btn, &a, &b, &c, &d);
  GetMouseButtonReleaseInfo(&btn, &a, &b, &c, &e);
  SetMouseMinMaxX(0, 8);
  SetMouseMinMaxY(0, 8);
  GetMouseMotionCounters(&a, &b);
  // Both ratios are out of range. No message appears on screen (checked below), so the Mouse check
  // comes before the range check.
  SetMouseMickeyRatio(-1, -1);
  SetMouseMickeyRatio(5, 99999);
  SetMouseProtectPosition(0, 0, 639, 199);
  const dos::REGPACK untouched = pattern();
  EXPECT_EQ(std::memcmp(&reg, &untouched, sizeof reg), 0);
  for (int v : {a, b, c, d, e}) EXPECT_EQ(v, kUnset);
  EXPECT_FALSE(screen_has("SetMouseMickeyRatio"));
  EXPECT_TRUE(pc().mouse.pointer_shown());  // still shown, still where it was
  // 12 is 100 / 8, the column SetMousePosition(100, 100) left it in, so the gated
  // SetMousePosition(0, 0) moved nothing.
  EXPECT_EQ(pc().mouse.pointer_col(), 12);
}

// Each wrapper loads only its own fields; the rest keep what the block held.
TEST_F(MouseModuleTest, WrappersSetOnlyTheirFields) {
  // btn starts at 1 because the press query reads it as an input; a to d are only written.
  int btn = 1, a, b, c, d;
  struct Case {
    const char* name;
    std::function<void()> call;
    dos::REGPACK expect;  // from the pattern, for the fields the driver does not answer in
  };
  const dos::REGPACK p = pattern();
  // Builds one expected block: a copy of the pattern with the fields the call loads, or the driver
  // answers in, replaced.
  auto with = [&](std::function<void(dos::REGPACK&)> f) {
    dos::REGPACK r = p;
    f(r);
    return r;
  };
  // Cases run in order against one driver, so Status reads back 40 and 48 from the Position case
  // before it. Press expects zeros in AX to DX because no press has happened and the driver's
  // answer fills those fields.
  const std::vector<Case> cases = {
      {"Show", [] { ShowMouse(); }, with([](auto& r) { r.r_ax = 1; })},
      {"Hide", [] { HideMouse(); }, with([](auto& r) { r.r_ax = 2; })},
      {"Position", [] { SetMousePosition(40, 48); },
       with([](auto& r) { r.r_ax = 4; r.r_cx = 40; r.r_dx = 48; })},
      {"RangeX", [] { SetMouseMinMaxX(0, 639); },
       with([](auto& r) { r.r_ax = 7; r.r_cx = 0; r.r_dx = 639; })},
      {"RangeY", [] { SetMouseMinMaxY(8, 192); },
       with([](auto& r) { r.r_ax = 8; r.r_cx = 8; r.r_dx = 192; })},
      {"Ratio", [] { SetMouseMickeyRatio(8, 16); },
       with([](auto& r) { r.r_ax = 15; r.r_cx = 8; r.r_dx = 16; })},
      {"Protect", [] { SetMouseProtectPosition(1, 2, 3, 4); },
       with([](auto& r) { r.r_ax = 16; r.r_cx = 1; r.r_dx = 2; r.r_si = 3; r.r_di = 4; })},
      {"Status", [&] { GetMouseStatus(&a, &b, &c); },
       with([](auto& r) { r.r_ax = 3; r.r_bx = 0; r.r_cx = 40; r.r_dx = 48; })},
      {"Press", [&] { GetMouseButtonPressInfo(&btn, &a, &b, &c, &d); },
       with([](auto& r) { r.r_ax = 0; r.r_bx = 0; r.r_cx = 0; r.r_dx = 0; })},
  };
  for (const Case& c : cases) {
    reg = p;
    c.call();
    EXPECT_EQ(std::memcmp(&reg, &c.expect, sizeof reg), 0)
        << c.name << ": ax=" << reg.r_ax << " bx=" << reg.r_bx << " cx=" << reg.r_cx
        << " dx=" << reg.r_dx << " si=" << reg.r_si << " di=" << reg.r_di;
  }
}

TEST_F(MouseModuleTest, StatusInUnitsAndTextCells) {
  // Widens the vertical range to 0..399 so that y 376 in the cases below can be reached.
  SetMouseMinMaxY(0, 399);
  struct Case {
    int x, y, col, row;
  };
  // A text cell is unit / 8 + 1 on each axis. For example, x 632 gives column 632 / 8 + 1 = 80,
  // and y 376 gives row 48, because the row follows the widened range instead of stopping at 25.
  const std::vector<Case> cases = {
      {0, 0, 1, 1},       {7, 7, 1, 1},     {8, 8, 2, 2},       {632, 184, 80, 24},
      {639, 192, 80, 25}, {320, 376, 41, 48}, {100, 199, 13, 25},
  };
  for (const Case& c : cases) {
    SetMousePosition(c.x, c.y);
    int x = kUnset, y = kUnset, button = kUnset;
    GetMouseStatus(&x, &y, &button);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(button, 0);
    GetTextMouseStatus(&x, &y, &button);
    EXPECT_EQ(x, c.col) << c.x;
    EXPECT_EQ(y, c.row) << c.y;
  }
  // Queues the pointer at cell 3,4 with button mask 2 at host time 0; advancing the clock delivers
  // it.
  host().mouse_at(0, 3, 4, 2);
  host().advance_to_ms(0);
  int x, y, button;
  GetTextMouseStatus(&x, &y, &button);  // the pointer at its new place first
  GetTextMouseStatus(&x, &y, &button);
  EXPECT_EQ(button, 2);  // the right button alone, passed through
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
}

TEST_F(MouseModuleTest, ButtonInfoAndMotionThroughTheWrappers) {
  // A press at cell 5,6 with the right button at 1 ms, then a release at 7,6 at 2 ms. The driver
  // reports units: (5 - 1) * 8 = 32 and (6 - 1) * 8 = 40 for the press, and (7 - 1) * 8 = 48 for
  // the release.
  host().mouse_at(0, 2, 2, 0);
  host().mouse_at(1, 5, 6, 2);
  host().mouse_at(2, 7, 6, 0);
  host().advance_to_ms(2);
  // Button 1 asks about the right button used above; status is 0 because nothing is held at the
  // time of the read.
  int button = 1, status = kUnset, count = kUnset, x = kUnset, y = kUnset;
  GetMouseButtonPressInfo(&button, &status, &count, &x, &y);
  EXPECT_EQ(button, 1);  // only read
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 32);
  EXPECT_EQ(y, 40);
  GetMouseButtonReleaseInfo(&button, &status, &count, &x, &y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 48);
  int mx = kUnset, my = kUnset;
  GetMouseMotionCounters(&mx, &my);
  EXPECT_EQ(mx, 40);  // 5 cells
  EXPECT_EQ(my, 64);  // 4 cells at 16 mickeys
  // Each read clears the counters, so moving back from 7,6 to 2,2 yields only that move: -5 and -4
  // cells.
  host().mouse_at(3, 2, 2, 0);
  host().advance_to_ms(3);
  GetMouseMotionCounters(&mx, &my);
  EXPECT_EQ(mx, -40);  // signed
  EXPECT_EQ(my, -64);
}

// The cases trace the accepted ranges X 0..32766 and Y 0..32765. X is checked first, so a pair bad
// in both shows only the X message.
TEST_F(MouseModuleTest, MickeyRatioRangeMessages) {
  struct Case {
    int x, y;
    const char* message;  // nullptr: the driver is called
  };
  const std::vector<Case> cases = {
      {32767, 32767, "SetMouseMickeyRatio Error : X value out of range"},
      {-1, -1, "SetMouseMickeyRatio Error : X value out of range"},
      {32766, 32766, "SetMouseMickeyRatio Error : Y value out of range"},
      {0, -1, "SetMouseMickeyRatio Error : Y value out of range"},
      {32766, 32765, nullptr},
      {0, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Sets the text mode again for each case so that an earlier case's message no longer satisfies
    // screen_has.
    pc().set_mode(pc::kModeC80);
    reg = pattern();
    SetMouseMickeyRatio(c.x, c.y);
    if (c.message) {
      EXPECT_TRUE(screen_has(c.message)) << c.x << "," << c.y;
      // AX still holding the pattern shows the range check ran before any driver call.
      EXPECT_EQ(reg.r_ax, pattern().r_ax) << "no driver call";
      // Picks the message that must be absent: the Y one when X was expected, otherwise the X one.
      const bool other = std::string(c.message).find('X') != std::string::npos
                             ? screen_has("Y value")
                             : screen_has("X value");
      EXPECT_FALSE(other) << c.x << "," << c.y;
    } else {
      EXPECT_FALSE(screen_has("SetMouseMickeyRatio"));
      EXPECT_EQ(reg.r_ax, 15);
      EXPECT_EQ(reg.r_cx, c.x);
      EXPECT_EQ(reg.r_dx, c.y);
    }
  }
}

}  // namespace
}  // namespace mag
