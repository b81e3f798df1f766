// The main menu as a real terminal shows it, driven by keys and SGR mouse reports as a
// terminal sends them. Cells here are 0-based, as the terminal emulator counts them.
#include <gtest/gtest.h>

#include <string>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr int kBlack = 0, kCyan = 3, kLightGrey = 7, kDarkGrey = 8, kLightCyan = 11,
              kWhite = 15;
constexpr int kLeftButton = 0, kMoveNoButton = 35;

class MenuE2E : public ::testing::Test {
 protected:
  bool colours(int col, int row, int fg, int bg) {
    const pty::Cell c = run_.screen().cell(col, row);
    return pty::DosFg(c) == fg && pty::DosBg(c) == bg;
  }
  bool glyph(int col, int row, char32_t ch, int fg, int bg) {
    return run_.screen().cell(col, row).ch == ch && colours(col, row, fg, bg);
  }
  // The launch failure's key prompt, answered.
  void pass_launch_failure() {
    ASSERT_TRUE(run_.wait_text("press any key to continue")) << run_.dump();
    run_.send(" ");
  }
  // The item `label` of the open box, centred on column 40, in the selection colours.
  bool selected(const std::string& label, int row) {
    const int col = 40 - static_cast<int>(label.size()) / 2 - 1;
    for (size_t i = 0; i < label.size(); ++i)
      if (run_.screen().cell(col + static_cast<int>(i), row).ch != char32_t(label[i]))
        return false;
    return colours(col, row, kWhite, kLightGrey);
  }

  // No picture viewer in the scratch directory: each launch reports and waits for a key.
  test::ScopedIssueDir dir_;
  // The data file is there before the run starts: members are made in this order.
  const bool written_ = (dir_.write("DHB1.DAT", std::string(50000, '\0')), true);
  e2e::PtyRun run_;
};

TEST_F(MenuE2E, KeysAndClicksDriveTheMenuThenEscCloses) {
  ASSERT_TRUE(run_.wait_text("Choice:")) << run_.dump();
  run_.send("y");
  pass_launch_failure();

  // Menu 1 open: its toolbar title in the open colours, the box finished with its items.
  ASSERT_TRUE(run_.wait_until([&] { return selected("About the Magazine", 17); })) << run_.dump();
  EXPECT_TRUE(colours(5, 24, kLightCyan, kBlack));   // "Information", open
  EXPECT_TRUE(colours(37, 24, kCyan, kBlack));       // "Features"
  EXPECT_TRUE(colours(65, 24, kCyan, kBlack));       // "Art Ads"
  // The bevelled frame of columns 25..55, rows 16..22 (1-based).
  EXPECT_TRUE(glyph(24, 15, U'▄', kWhite, kBlack));
  EXPECT_TRUE(glyph(54, 15, U'▄', kWhite, kBlack));
  EXPECT_TRUE(glyph(24, 21, U'▀', kDarkGrey, kBlack));
  EXPECT_TRUE(glyph(54, 21, U'▀', kDarkGrey, kBlack));
  EXPECT_TRUE(glyph(24, 18, U'▌', kWhite, kLightGrey));
  EXPECT_TRUE(glyph(54, 18, U'▐', kDarkGrey, kLightGrey));
  EXPECT_TRUE(colours(27, 19, kBlack, kLightGrey));  // "Beatings and Masturbations"

  // Arrow keys: Down selects item 2, Right opens menu 2 at its item 1.
  run_.send_key("Down");
  ASSERT_TRUE(run_.wait_until([&] { return selected("Beatings and Masturbations", 19); }))
      << run_.dump();
  EXPECT_TRUE(colours(31, 17, kBlack, kLightGrey));
  run_.send_key("Right");
  ASSERT_TRUE(run_.wait_until([&] { return selected("This Month's Specials", 16); }))
      << run_.dump();
  EXPECT_TRUE(colours(38, 24, kLightCyan, kBlack));
  EXPECT_TRUE(colours(5, 24, kCyan, kBlack));

  // A left click on "Art Ads" (columns 65..71) opens menu 3.
  run_.send_mouse(66, 24, kLeftButton, true);
  run_.send_mouse(66, 24, kLeftButton, false);
  ASSERT_TRUE(run_.wait_until([&] { return selected("The Wreck [Halcyon/Lowtide]", 16); }))
      << run_.dump();
  EXPECT_TRUE(colours(64, 24, kLightCyan, kBlack));
  EXPECT_TRUE(colours(37, 24, kCyan, kBlack));
  EXPECT_TRUE(glyph(17, 14, U'▄', kWhite, kBlack));  // box columns 18..62, rows 15..23

  // Moving the pointer onto item 3's row selects it.
  run_.send_mouse(30, 20, kMoveNoButton, true);
  ASSERT_TRUE(run_.wait_until(
      [&] { return selected("Black Pier Exchange [Sable/Low Tide Crew]", 20); }))
      << run_.dump();
  EXPECT_TRUE(colours(26, 16, kBlack, kLightGrey));

  // Esc: the screen scrolls away, the exit picture's launch, the closing screen, farewell.
  run_.send_key("Esc");
  pass_launch_failure();
  ASSERT_TRUE(run_.wait_text("Press a key to quit!")) << run_.dump();
  run_.send(" ");
  ASSERT_TRUE(run_.wait_exit()) << run_.dump();
  EXPECT_EQ(run_.status().code, 0);
  EXPECT_GE(run_.screen().find_row("Thanks for creaming!"), 0) << run_.dump();
  EXPECT_EQ(run_.restore_problems(), "");
}

}  // namespace
