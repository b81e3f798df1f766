// The run from the greeting to the farewell line, on the headless PC and its virtual clock.
#include "flow/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/conio.h"
#include "menu/catalogue.h"
#include "mouse/mouse.h"
#include "viewers/data_file.h"
#include "support/headless_fixture.h"
#include "support/temp_dir.h"

namespace {

constexpr uint8_t kSquare = 0xFE;

class StartupTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dir_ = std::make_unique<test::ScopedIssueDir>();
    dir_->write("DHB1.DAT", std::string(50000, ' '));
    // A stand-in picture viewer that shows nothing and ends at once.
    dir_->write("DHB2.DAT", "#!/bin/sh\nexit 0\n", 0755);
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    dir_.reset();
  }
  // Runs the magazine until it ends or the script runs out.
  int Run() {
    try {
      return mag::Main();
    } catch (const pc::ScriptEnd&) {
      return -100;
    }
  }
  void ExpectGreeting() {
    EXPECT_EQ(ch(1, 1), kSquare);
    EXPECT_EQ(text(2, 1, 20), " DUSKHARBOR Magazine");
    EXPECT_EQ(ch(1, 2), kSquare);
    EXPECT_EQ(text(2, 2, 12), " Version 2.0");
    EXPECT_EQ(text(1, 3, 10), std::string(10, ' '));
    EXPECT_EQ(text(1, 4, 23), "Are you ready to chill?");
    EXPECT_EQ(text(1, 6, 8), std::string(8, ' '));
    EXPECT_EQ(text(9, 6, 2), "Y ");
    EXPECT_EQ(ch(11, 6), kSquare);
    EXPECT_EQ(text(12, 6, 28), " Yes, lemme at the magazine!");
    EXPECT_EQ(text(9, 7, 2), "N ");
    EXPECT_EQ(text(12, 7, 20), " No, I suck eunuchs!");
    EXPECT_EQ(text(1, 9, 7), "Choice:");
    EXPECT_EQ(attr(1, 1), 0x07);
  }
  std::unique_ptr<test::ScopedIssueDir> dir_;
};

TEST_F(StartupTest, OnlyYAndNAnswerThePromptAndNLeavesTheGreeting) {
  // Esc, Enter, other letters and an extended key whose code is no answer do nothing.
  host().key_at(10, 27);
  host().key_at(20, 13);
  host().text_at(30, "xq ");
  host().ext_key_at(40, 0x48);
  host().call_at(50, [&] {
    ExpectGreeting();
    EXPECT_EQ(cursor_col(), 8);
    EXPECT_EQ(cursor_row(), 9);
  });
  host().key_at(60, 'N');
  pc().set_cursor_visible(false);
  EXPECT_EQ(Run(), 0);
  ExpectGreeting();
  EXPECT_TRUE(pc().cursor().visible);
  EXPECT_EQ(loans().lent, 0);  // no picture was shown
}

TEST_F(StartupTest, AnExtendedKeysSecondCodeCanAnswer) {
  host().ext_key_at(10, 'n');  // a key whose scan code equals 'n'
  EXPECT_EQ(Run(), 0);
  ExpectGreeting();
}

TEST_F(StartupTest, YRunsThroughToTheFarewellWithTheScrollAwayOnTheVirtualClock) {
  uint64_t scroll_start = 0, prompt_at = 0;
  host().key_at(100, 'y');
  host().key_at(1000, 27);  // Esc in the main menu
  host().on_present = [&] {
    if (!prompt_at && text(32, 25, 20) == "Press a key to quit!") prompt_at = now_ms();
  };
  host().call_at(1000, [&] { scroll_start = now_ms(); });
  host().key_at(5000, 'q');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(scroll_start, 1000u);
  EXPECT_EQ(prompt_at - scroll_start, 375u);  // 25 steps of 15 ms
  EXPECT_EQ(mag::GoMag, 1);
  EXPECT_EQ(mag::pic, 2);
  EXPECT_EQ(mag::dfp, nullptr);  // closed before the exit picture
  EXPECT_EQ(text(1, 1, 20), "Thanks for creaming!");
  EXPECT_EQ(attr(1, 1), 0x07);
  EXPECT_EQ(text(1, 2, 20), std::string(20, ' '));
  EXPECT_EQ(cursor_row(), 2);
  EXPECT_EQ(cursor_col(), 1);
  EXPECT_EQ(pc().video.rows(), 25);
}

TEST_F(StartupTest, TheQuitPromptUsesTheStartupAttribute) {
  pc().video.put(0, 0, ' ', 0x9E);  // the attribute found under the cursor at start
  host().key_at(100, 'Y');
  host().key_at(1000, 27);
  bool checked = false;
  host().on_present = [&] {
    if (!checked && text(32, 25, 20) == "Press a key to quit!") {
      checked = true;
      EXPECT_EQ(attr(32, 25), 0x1E);
      EXPECT_TRUE(pc().cursor().visible);
    }
  };
  host().key_at(5000, 'q');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(checked);
}

TEST_F(StartupTest, WithoutMouseTheRunStillReachesTheMenuAndEnds) {
  pc().mouse.set_installed(false);
  host().key_at(100, 'y');
  host().key_at(1000, 27);
  host().key_at(5000, 'q');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(mag::Mouse, 0);
  EXPECT_EQ(text(1, 1, 20), "Thanks for creaming!");
}

class MissingDataFileTest : public test::HeadlessTest {};

// The report as always, then the run ends as a failure.
TEST_F(MissingDataFileTest, ReportsAndEndsTheRunWithStatus1) {
  for (bool as_directory : {false, true}) {
    test::ScopedIssueDir dir;
    if (as_directory) std::filesystem::create_directory("DHB1.DAT");
    pc().power_on();
    dos::console_reset();
    host().key_at(10, 'y');  // never read: the run ends at the report
    EXPECT_EQ(mag::Main(), 1);
    EXPECT_EQ(text(1, 2, 7), "ERROR: ");
    EXPECT_EQ(attr(1, 2), 0x8C);
    EXPECT_EQ(text(8, 2, 43), "DHB1.DAT data file not found or can't read!");
    EXPECT_EQ(attr(8, 2), 0x0C);
    EXPECT_EQ(dos::console_state().attr & 0x0F, 15);
    EXPECT_EQ(cursor_row(), 3);
    EXPECT_FALSE(host().script_done());
  }
}

}  // namespace
