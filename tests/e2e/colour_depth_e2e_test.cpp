// The colour depth the magazine picks in a real terminal emulator (libvterm), which answers
// the start-up queries as xterm does: the greeting's light grey is either the exact VGA value
// as a 24-bit colour, or palette entry 7 of the terminal's own 16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

struct DepthCase {
  const char* name;
  std::vector<std::string> env;
  bool exact;  // 24-bit VGA colours expected
};

class ColourDepthE2E : public ::testing::TestWithParam<DepthCase> {};

TEST_P(ColourDepthE2E, GreetingInTheChosenDepthAndNoAnswerBecomesAKey) {
  const DepthCase& c = GetParam();
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", std::string(50000, '\0'));
  e2e::PtyRun::Options o;
  o.dir = dir.path();
  o.env = c.env;
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  // "Choice:" on row 8: light grey on black, in the depth the case expects once every answer
  // has been read (a proven depth repaints).
  auto grey = [&] {
    const pty::Cell cell = run.screen().cell(0, 8);
    return c.exact ? cell.fg == pty::Cell::kRgb && cell.fg_rgb == 0xAAAAAA : cell.fg == 7;
  };
  EXPECT_TRUE(run.wait_until(grey)) << run.dump();
  // Answers arriving late, twice, and one longer than any real answer: still at the prompt.
  run.send("\x1b[?62;4c\x1b[?62;4c\x1bP1$r0;38:2::1:2:3m\x1b\\\x1bP" + std::string(5000, '7') + "\x1b\\");
  run.pump(200);
  EXPECT_TRUE(run.screen().contains("Choice:")) << run.dump();
  EXPECT_TRUE(grey()) << run.dump();
  run.send("n");
  EXPECT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Depths, ColourDepthE2E,
    ::testing::Values(DepthCase{"colorterm", {"COLORTERM=truecolor"}, true},
                      DepthCase{"override_16", {"COLORTERM=truecolor", "DUSKHARBOR_COLORS=16"}, false},
                      DepthCase{"override_24bit", {"TERM=xterm", "DUSKHARBOR_COLORS=24bit"}, true},
                      DepthCase{"asked", {}, true},
                      DepthCase{"linux_not_asked", {"TERM=linux"}, false}),
    [](const ::testing::TestParamInfo<DepthCase>& i) { return std::string(i.param.name); });

}  // namespace
