// How quickly a key's effect reaches the screen, and how seldom an idle magazine wakes.
#include <gtest/gtest.h>

#include "console/conio.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "support/headless_fixture.h"

namespace {

class KeyResponseTest : public test::HeadlessTest {
 protected:
  // Idles until the scripted key, reads it as the magazine does, then changes the screen.
  void ReadKeyThenDraw() {
    while (!dos::kbhit()) {
    }
    dos::getch();
    dos::gotoxy(1, 1);
    dos::cprintf("B");
  }
};

// The key read presents an empty frame; that must not push the key's own change to the next
// frame slot 16 ms later.
TEST_F(KeyResponseTest, TheChangeAKeyCausesIsShownAtTheNextPoll) {
  dos::cprintf("A");
  pc().present();
  host().key_at(1000, 'x');
  ReadKeyThenDraw();
  const int before = host().presents;
  const uint64_t t = now_ms();
  dos::kbhit();
  EXPECT_EQ(host().presents, before + 1);
  EXPECT_EQ(now_ms(), t);
  EXPECT_EQ(ch(1, 1), 'B');
}

// Also when the key comes soon after a real frame: the limit counts from that frame only.
TEST_F(KeyResponseTest, AFrameSoonAfterARealOneStillWaitsForItsSlot) {
  host().key_at(5, 'x');
  dos::cprintf("A");
  pc().present();  // a real frame at 0 ms
  ReadKeyThenDraw();
  const int before = host().presents;
  dos::kbhit();    // output is changing: no frame before 16 ms
  EXPECT_EQ(host().presents, before);
  host().key_at(100, 'y');
  dos::kbhit();    // output stopped: the owed frame goes out when due
  EXPECT_EQ(host().presents, before + 1);
  EXPECT_EQ(now_ms(), 16u);
}

// Quiet polls wake every 50 ms for the first half second, then wait for input alone; a key
// ends any wait.
TEST_F(KeyResponseTest, ALongQuietWaitsForInputAlone) {
  host().key_at(10'500, 'x');
  int polls = 0;
  while (!dos::kbhit()) ++polls;
  EXPECT_EQ(now_ms(), 10'500u);
  EXPECT_GE(polls, 10);  // the first half second at 50 ms
  EXPECT_LE(polls, 12);  // then one wait until the key
}

TEST_F(KeyResponseTest, OutputEndsTheLongQuiet) {
  host().key_at(60'000, 'x');
  host().set_poll_cost_us(1);
  while (now_ms() < 500) dos::kbhit();  // quiet long enough that the next wait is for input
  const uint64_t quiet = now_ms();
  dos::cprintf("A");
  dos::kbhit();   // the change: shown, no wait
  dos::kbhit();   // nothing new: a short wait again
  EXPECT_EQ(now_ms() - quiet, 50u);
}

// Mouse news the host made during the program's pass (between two waits) has not been read:
// the next polls wait briefly, never for the next input, however long the quiet before it.
// Either a press taken in (at a new place, so the first status read shows the place and the
// next the press), or every button let go because the host lost them (a suspend, a child).
TEST_F(KeyResponseTest, MouseNewsFromBetweenWaitsIsReadWithoutTheNextInput) {
  struct Case {
    const char* what;
    uint8_t held_before;
    void (*news)(pc::MouseDriver&);
    uint8_t seen;
  };
  const Case cases[] = {
      {"a press taken in", 0,
       [](pc::MouseDriver& d) { d.host_report(d.pointer_col(), d.pointer_row(), pc::kButtonLeft); },
       pc::kButtonLeft},
      {"the buttons lost", pc::kButtonLeft, [](pc::MouseDriver& d) { d.host_release_all(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::Machine& m = pc();
    m.mouse.power_on();
    m.mouse.set_installed(true);
    pc::Regs r;
    r.ax = 0;
    m.mouse.interrupt(r);
    m.mouse.host_report_units(320, 96, c.held_before);
    const uint64_t t0 = now_ms();
    host().call_at(t0 + 600, [] {});     // a wake that changes nothing, well into the quiet
    host().call_at(t0 + 60'000, [] {});  // the next input, a minute later
    while (now_ms() < t0 + 600) {
      dos::kbhit();
      r.ax = 3;
      m.mouse.interrupt(r);
    }
    c.news(m.mouse);
    for (int pass = 0; pass < 2; ++pass) {
      dos::kbhit();
      r.ax = 3;
      m.mouse.interrupt(r);
    }
    EXPECT_EQ(r.bx & pc::kButtonLeft, c.seen);
    EXPECT_LE(now_ms(), t0 + 600 + 2 * pc::kIdlePollUs / 1000);
    host().advance_to_ms(t0 + 60'000);  // the next case starts with no input left
  }
}

}  // namespace
