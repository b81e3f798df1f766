// A whole run in a window one row short of the PC's screen (80x24, the default of xterm, tmux,
// GNU screen and most SSH clients), the bundled issue with its pictures, read back through a
// real terminal emulator. Every assertion reads the terminal's rows: the row the view hides
// is never the one the reader needs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pty_harness.h"

namespace {

constexpr int kLeftButton = 0, kMoveNoButton = 35;
constexpr int kLastRow = 23;  // the window's bottom row

class ShortWindowE2E : public ::testing::Test {
 protected:
  e2e::PtyRun& run() { return *run_; }
  const pty::VtScreen& screen() { return run_->screen(); }
  bool row_has(int row, const std::string& text) {
    return screen().row_text(row).find(text) != std::string::npos;
  }
  bool wait_row(int row, const std::string& text) {
    return run().wait_until([&] { return row_has(row, text); });
  }
  // The terminal row that shows text, or -1.
  int row_of(const std::string& text) {
    for (int r = 0; r < screen().rows(); ++r)
      if (row_has(r, text)) return r;
    return -1;
  }
  void click(int col, int row) {
    run().send_mouse(col, row, kLeftButton, true);
    run().send_mouse(col, row, kLeftButton, false);
  }
  // A picture, then the key that ends it, back to a text screen showing `after`.
  void picture_then_key(const std::string& after) {
    ASSERT_TRUE(run().wait_until([&] { return e2e::ShowsPicture(screen()); })) << run().dump();
    run().send(" ");
    ASSERT_TRUE(run().wait_until([&] { return !e2e::ShowsPicture(screen()) && screen().contains(after); }))
        << run().dump();
  }
  // The toolbar, on the window's last row, with menu `open`'s title lit.
  bool toolbar_with(int open) {
    static const int kTitleCol[] = {4, 36, 64};
    return row_has(kLastRow, "Information") && row_has(kLastRow, "Features") &&
           row_has(kLastRow, "Art Ads") &&
           pty::DosFg(screen().cell(kTitleCol[open - 1], kLastRow)) == 11;
  }

  std::unique_ptr<e2e::PtyRun> run_ = [] {
    e2e::PtyRun::Options o;
    o.cols = 80;
    o.rows = 24;
    o.dir = e2e::IssueDir();
    return std::make_unique<e2e::PtyRun>(o);
  }();
};

TEST_F(ShortWindowE2E, AWholeRunByKeysAndClicks) {
  // The greeting from its first line, the cursor behind "Choice:".
  ASSERT_TRUE(run().wait_text("Choice:")) << run().dump();
  EXPECT_TRUE(row_has(0, "DUSKHARBOR Magazine")) << run().dump();
  EXPECT_FALSE(screen().contains("needs a terminal")) << run().dump();
  EXPECT_EQ(screen().cursor_row(), row_of("Choice:"));
  run().send("y");
  ASSERT_NO_FATAL_FAILURE(picture_then_key("About the Magazine"));

  // The main menu: the toolbar on the last row (its row 1, the Esc hint, is what is hidden).
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(1); })) << run().dump();
  EXPECT_FALSE(screen().contains("Please press ESCAPE")) << run().dump();
  run().send_key("Right");
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(2) && screen().contains("BiG DUSK!"); }))
      << run().dump();
  // Clicks on the toolbar's titles, in the row where the terminal shows them.
  click(66, kLastRow);
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(3); })) << run().dump();
  click(6, kLastRow);
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(1); })) << run().dump();

  // The pointer onto the second item's row selects it; a click on the first, with no move
  // before it, selects it and opens it (the pointer is seen where it was pressed).
  ASSERT_TRUE(run().wait_text("Beatings and Masturbations")) << run().dump();
  const int first = row_of("About the Magazine"), second = row_of("Beatings and Masturbations");
  // A selected label is white on the box's light grey; the others are black on it.
  const auto selected = [&](int row) {
    const std::string label = row == first ? "About the Magazine" : "Beatings and Masturbations";
    const pty::Cell c = screen().cell(40 - static_cast<int>(label.size()) / 2 - 1, row);
    return c.ch == char32_t(label[0]) && pty::DosFg(c) == 15 && pty::DosBg(c) == 7;
  };
  // Only a move the menu's loop sees selects: one made while the box still grows is where the
  // loop starts from, so the pointer moves along the row until the selection follows.
  for (int i = 0; i < 40 && !selected(second); ++i) {
    run().send_mouse(40 + i % 2, second, kMoveNoButton, true);
    run().wait_until([&] { return selected(second); }, 250);
  }
  ASSERT_TRUE(run().wait_until([&] { return selected(second) && !selected(first); })) << run().dump();
  click(40, first);

  // The reader: its figure on the top row, the bar with ESC, UP and DOWN in view; the
  // reader's ESC, clicked, goes back.
  ASSERT_TRUE(run().wait_text("Welcome aboard DUSKHARBOR Magazine")) << run().dump();
  ASSERT_TRUE(wait_row(0, "Complete:100%")) << run().dump();
  int bar = row_of("UP/DOWN Scrolls");
  ASSERT_GT(bar, 0) << run().dump();
  click(26, bar);
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(1); })) << run().dump();

  // A long article to its end by the reader's DOWN, held, and by PgDn.
  run().send_key("Right");
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(2) && screen().contains("This Month's Specials"); }))
      << run().dump();
  run().send("\r");
  ASSERT_TRUE(wait_row(0, "Complete:  0%")) << run().dump();
  bar = row_of("UP/DOWN Scrolls");
  ASSERT_GT(bar, 0) << run().dump();
  run().send_mouse(43, bar, kLeftButton, true);
  ASSERT_TRUE(wait_row(0, "Complete:100%")) << run().dump();
  run().send_mouse(43, bar, kLeftButton, false);
  run().send_key("Home");
  ASSERT_TRUE(wait_row(0, "Complete:  0%")) << run().dump();
  for (int i = 0; i < 12 && !row_has(0, "Complete:100%"); ++i) {
    run().send_key("PgDn");
    run().wait_until([&] { return !row_has(0, "Complete:  0%"); }, 500);
  }
  ASSERT_TRUE(wait_row(0, "Complete:100%")) << run().dump();
  run().send_key("Esc");
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(2); })) << run().dump();

  // An art ad to its prompt on the last row, then a key.
  run().send_key("Right");
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(3); })) << run().dump();
  run().send("\r");
  ASSERT_TRUE(wait_row(kLastRow, "PRESS A KEY")) << run().dump();
  run().send(" ");
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(3); })) << run().dump();

  // A feature picture.
  run().send_key("Left");
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(2); })) << run().dump();
  run().send_key("Down");
  run().send("\r");
  ASSERT_NO_FATAL_FAILURE(picture_then_key("BiG DUSK!"));
  ASSERT_TRUE(run().wait_until([&] { return toolbar_with(2); })) << run().dump();

  // Esc: the exit picture, the closing question on the last row with the cursor there.
  run().send_key("Esc");
  ASSERT_NO_FATAL_FAILURE(picture_then_key("Press a key to quit!"));
  ASSERT_TRUE(wait_row(kLastRow, "Press a key to quit!")) << run().dump();
  EXPECT_EQ(screen().cursor_row(), kLastRow);
  run().send(" ");
  ASSERT_TRUE(run().wait_exit()) << run().dump();
  EXPECT_EQ(run().restore_problems(), "");
  EXPECT_TRUE(screen().contains("Thanks for creaming!")) << run().dump();
  EXPECT_FALSE(screen().contains("Press a key to quit!")) << run().dump();
}

// The window flips between 80x24, 80x25 and 79x24 while the menu animates: the run goes on,
// each size shows the screen, the view or the notice, and the terminal is given back.
TEST_F(ShortWindowE2E, FlippingSizesKeepTheRunGoing) {
  ASSERT_TRUE(run().wait_text("Choice:")) << run().dump();
  run().send("y");
  ASSERT_NO_FATAL_FAILURE(picture_then_key("About the Magazine"));
  run().send_key("Right");
  for (int i = 0; i < 30; ++i) {
    static const int kSizes[][2] = {{80, 24}, {80, 25}, {79, 24}};
    run().resize(kSizes[i % 3][0], kSizes[i % 3][1]);
    if (i % 5 == 0) click(66, i % 2 ? 23 : 24);
  }
  run().resize(80, 24);
  ASSERT_TRUE(run().wait_until([&] {
    return row_has(kLastRow, "Information") && !screen().contains("needs a terminal");
  })) << run().dump();
  run().send("\x03");
  ASSERT_TRUE(run().wait_exit()) << run().dump();
  EXPECT_EQ(run().restore_problems(), "");
}

}  // namespace
