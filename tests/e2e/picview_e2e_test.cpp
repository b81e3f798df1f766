// The real picture viewer in a pseudo-terminal: the bundled pictures are shown in colour, and
// the terminal comes back intact, both on its own and when the magazine runs it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pty_harness.h"

namespace {

// How many distinct background colours the screen shows: a picture shows dozens, a text
// screen a handful.
size_t Colours(const pty::VtScreen& s) {
  std::set<uint32_t> seen;
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c) {
      const pty::Cell cell = s.cell(c, r);
      if (cell.bg == pty::Cell::kRgb) seen.insert(cell.bg_rgb);
      if (cell.fg == pty::Cell::kRgb && cell.ch != U' ' && cell.ch != 0) seen.insert(cell.fg_rgb);
    }
  return seen.size();
}

TEST(PicviewE2E, ShowsEachPictureAndGivesTheTerminalBack) {
  const std::string dir = e2e::IssueDir();
  for (const char* file : {"DHB3.DAT", "DHB4.DAT", "DHB5.DAT", "DHB6.DAT"}) {
    SCOPED_TRACE(file);
    e2e::PtyRun::Options o;
    o.dir = dir;
    o.program = dir + "/DHB2.DAT";
    o.args = {"-SUPPRESS", "-Q", "-M", "320x200x256", file};
    o.env = {"COLORTERM=truecolor"};
    e2e::PtyRun run(o);
    ASSERT_TRUE(run.wait_until([&] { return Colours(run.screen()) > 40; })) << run.dump();
    EXPECT_TRUE(run.screen().alt_screen());
    EXPECT_FALSE(run.screen().cursor_visible());
    run.send_key("Down");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.status().code, 0);
    EXPECT_EQ(run.restore_problems(), "");
  }
}

TEST(PicviewE2E, TheMagazineShowsTheIntroAndTakesTheTerminalBack) {
  e2e::PtyRun::Options o;
  o.dir = e2e::IssueDir();
  o.env = {"COLORTERM=truecolor"};
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("y");
  ASSERT_TRUE(run.wait_until([&] { return Colours(run.screen()) > 40; })) << run.dump();
  EXPECT_FALSE(run.screen().contains("Choice:"));
  run.send("x");
  // The magazine has the screen again: its main menu, with its mouse reporting.
  ASSERT_TRUE(run.wait_text("Features")) << run.dump();
  EXPECT_TRUE(run.screen().alt_screen());
  EXPECT_NE(run.screen().mouse_mode(), pty::MouseMode::kNone);
  run.send_key("Esc");
  ASSERT_TRUE(run.wait_until([&] { return Colours(run.screen()) > 40; })) << run.dump();
  run.send("x");  // the exit picture
  ASSERT_TRUE(run.wait_text("Press a key to quit!")) << run.dump();
  run.send("x");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
  EXPECT_EQ(run.restore_problems(), "");
}

// Y typed before the terminal answered (answers 60 ms late, as over a slow link): the magazine
// reads its own answers before the viewer gets the terminal, so its depth is still proven and
// the viewer's query is fenced by the viewer's own DA1.
TEST(PicviewE2E, KeyTypedAheadOfTheAnswers) {
  e2e::PtyRun::Options o;
  o.dir = e2e::IssueDir();
  o.reply_delay_ms = 60;
  e2e::PtyRun run(o);
  run.send("y");
  ASSERT_TRUE(run.wait_until([&] { return Colours(run.screen()) > 40; })) << run.dump();
  run.send("x");
  ASSERT_TRUE(run.wait_text("Features")) << run.dump();
  // The toolbar's titles in the exact VGA cyan: 24-bit proven.
  const int col = run.screen().find_row("Features") >= 0
                      ? static_cast<int>(run.screen().row_text(run.screen().find_row("Features")).find("Features"))
                      : 0;
  const pty::Cell title = run.screen().cell(col, run.screen().find_row("Features"));
  EXPECT_EQ(title.fg, pty::Cell::kRgb) << run.dump();
  EXPECT_EQ(title.fg_rgb, 0x00AAAAu) << run.dump();
  run.send_key("Esc");
  ASSERT_TRUE(run.wait_until([&] { return Colours(run.screen()) > 40; })) << run.dump();
  run.send("x");
  ASSERT_TRUE(run.wait_text("Press a key to quit!")) << run.dump();
  run.send("x");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

}  // namespace
