// The magazine's command line on a terminal: an issue directory given by name is run as if
// the magazine had been started inside it, and a command line that ends before the magazine
// starts leaves the terminal exactly as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

// Distinct colours on the screen: a picture shows dozens, a text screen a handful.
size_t Colours(const pty::VtScreen& s) {
  std::set<uint32_t> seen;
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c)
      if (s.cell(c, r).bg == pty::Cell::kRgb) seen.insert(s.cell(c, r).bg_rgb);
  return seen.size();
}

TEST(CommandLineOnTerminal, TheGivenIssueDirectoryIsWhereEveryFileIsFound) {
  test::ScopedIssueDir elsewhere;
  // A name that needs "--", for a directory that holds the bundled issue.
  ASSERT_EQ(symlink(e2e::IssueDir(), "-issue"), 0);
  e2e::PtyRun::Options o;
  o.args = {"--", "-issue"};
  o.env = {"COLORTERM=truecolor"};
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();  // the data file opened
  run.send("y");
  // The intro picture: the viewer and the picture were found beside the data file.
  ASSERT_TRUE(run.wait_until([&] { return Colours(run.screen()) > 40; })) << run.dump();
  run.send("x");
  ASSERT_TRUE(run.wait_text("Features")) << run.dump();
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_TRUE(run.status().exited);
  EXPECT_EQ(run.status().code, 0);
  EXPECT_EQ(run.restore_problems(), "");
}

TEST(CommandLineOnTerminal, EndsBeforeTheMagazineLeaveTheTerminalUntouched) {
  test::ScopedIssueDir dir;
  const struct {
    std::vector<std::string> args;
    int status;
    const char* line;  // all the program writes
  } cases[] = {
      {{"missing"}, 1,
       "duskharbor: cannot enter the issue directory 'missing': No such file or directory"},
      {{"--bogus"}, 2, "duskharbor: unknown option '--bogus'; see 'duskharbor --help'"},
      {{"-V"}, 0, "duskharbor " DH_VERSION "\r\nDUSKHARBOR Magazine issue 2, version 2.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    e2e::PtyRun::Options o;
    o.args = c.args;
    e2e::PtyRun run(o);
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.status().code, c.status);
    // The line and nothing else: no control sequence at all.
    EXPECT_EQ(run.output(), std::string(c.line) + "\r\n");
    EXPECT_EQ(run.restore_problems(), "");
  }
}

TEST(CommandLineOnTerminal, AGivenDirectoryWithoutTheDataFileShowsTheReportAndFails) {
  test::ScopedIssueDir dir;
  ASSERT_EQ(mkdir("no-issue", 0755), 0);
  e2e::PtyRun::Options o;
  o.args = {"no-issue"};
  e2e::PtyRun run(o);
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_TRUE(run.status().exited);
  EXPECT_EQ(run.status().code, 1);
  EXPECT_GE(run.screen().find_row("ERROR: DHB1.DAT data file not found or can't read!"), 0)
      << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

}  // namespace
