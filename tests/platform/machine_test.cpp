// The PC's waiting rules: when the program's polls present and when they may sleep.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "platform/headless/headless_host.h"
#include "support/headless_fixture.h"

namespace {

class MachineWaitTest : public test::HeadlessTest {};

TEST_F(MachineWaitTest, StreamingOutputNeverSleepsEvenWhenNothingShows) {
  host().key_at(10'000, 'x');  // something in the script, so idle waits would jump towards it
  // The bytes of escape sequences change nothing on screen, yet the program is busy.
  for (int i = 0; i < 1000; ++i) {
    for (char c : std::string("\x1b[0;1;3") + std::to_string(i % 8) + "m") {
      dos::putc(c);
      ASSERT_FALSE(dos::kbhit());
    }
  }
  EXPECT_LT(now_ms(), 100u);
}

TEST_F(MachineWaitTest, AnIdlePollSleepsUntilInputAndThenSeesIt) {
  host().key_at(500, 'x');
  int polls = 0;
  while (!dos::kbhit()) ++polls;
  EXPECT_EQ(now_ms(), 500u);
  EXPECT_LT(polls, 20);  // slept in the host's wait, did not spin
}

TEST_F(MachineWaitTest, OutputIsPresentedAtMostOncePerFrameWhileItChanges) {
  host().key_at(10'000, 'x');
  host().set_poll_cost_us(1000);  // each poll takes a millisecond of virtual time
  const int before = host().presents;
  for (int i = 0; i < 160; ++i) {
    dos::cprintf("%c", 'a' + i % 26);
    dos::kbhit();
  }
  const int frames = host().presents - before;
  EXPECT_GE(frames, 8);   // about 160 ms of output at one frame each 16 ms
  EXPECT_LE(frames, 11);
}

TEST_F(MachineWaitTest, WhatIsDrawnAfterAnAnimationsLastDelayShowsAtOnce) {
  host().key_at(10'000, 'x');
  dos::delay(100);
  dos::cprintf("frame");
  dos::delay(8);  // the last frame of an animation, shown by its delay
  dos::cprintf("box");
  const int before = host().presents;
  const uint64_t t = now_ms();
  dos::kbhit();  // the menu loop's first poll after drawing the finished box
  EXPECT_EQ(host().presents, before + 1);
  EXPECT_EQ(now_ms(), t);
}

TEST_F(MachineWaitTest, DelayPresentsFirstAndTakesInInput) {
  host().key_at(50, 'k');
  const int before = host().presents;
  dos::delay(100);
  EXPECT_GT(host().presents, before);
  EXPECT_EQ(now_ms(), 100u);
  EXPECT_EQ(dos::getch(), 'k');
}

TEST(MachineHost, AHostThatGoesLeavesTheNullHostBehind) {
  pc::Machine& m = pc::machine();
  {
    pc::HeadlessHost gone;
    ASSERT_EQ(&m.host(), &gone);
  }
  // Every wait and present still reaches a host: real time, nothing shown, no input.
  pc::Host& null_host = m.host();
  m.present();
  m.sleep_ms(1);
  EXPECT_FALSE(m.poll_key());
  EXPECT_GT(null_host.now_us(), 0u);
  const char* const argv[] = {"sh", nullptr};
  EXPECT_EQ(null_host.run_program("/bin/sh", argv), pc::kCannotRun);
  m.attach(nullptr);
  EXPECT_EQ(&m.host(), &null_host);
}

}  // namespace
