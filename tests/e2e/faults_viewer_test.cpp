// A picture viewer that is missing, not executable, crashes or is killed: the magazine reports
// the failed launch or simply comes back, with the terminal its own again.
#include <signal.h>

#include <gtest/gtest.h>

#include "faults_places.h"

namespace {

struct ViewerCase {
  const char* name;
  const char* script;  // nullptr: no viewer at all
  unsigned mode;
  bool reported;       // the launch fails with the report
  bool kill_it;        // the test kills the running viewer
};

class ViewerFault : public ::testing::TestWithParam<ViewerCase> {};

TEST_P(ViewerFault, TheMagazineGoesOnWithItsTerminal) {
  const ViewerCase& c = GetParam();
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", faults::DataFile(0));
  if (c.script) faults::WriteViewer(dir, c.script, c.mode);
  e2e::PtyRun::Options opts;
  opts.job_control = true;
  e2e::PtyRun run(opts);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("y");  // the intro picture
  if (c.reported) {
    ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();
    EXPECT_TRUE(run.screen().contains("ERROR: Free Memory:")) << run.dump();
    run.send("k");
  }
  if (c.kill_it) {
    std::vector<pid_t> viewer;
    ASSERT_TRUE(run.wait_until([&] { return !(viewer = e2e::ChildPids(run.pid())).empty(); }));
    kill(viewer[0], SIGKILL);
  }
  ASSERT_TRUE(run.wait_text("About the Magazine")) << run.dump();
  // The terminal is the magazine's again: its modes, its screen, its mouse reporting.
  const termios now = run.modes();
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_TRUE(run.screen().alt_screen());
  EXPECT_EQ(run.screen().mouse_mode(), pty::MouseMode::kMove);
  EXPECT_TRUE(faults::Shows(run, 4, 24, "Information")) << run.dump();
  run.send_key("Right");
  ASSERT_TRUE(run.wait_until([&] { return faults::OpenMenu(run) == 2; })) << run.dump();
  EXPECT_TRUE(e2e::ChildPids(run.pid()).empty());
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.status().code, 0);
  EXPECT_TRUE(e2e::ProcessesIn(dir.path()).empty());
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Viewers, ViewerFault,
    ::testing::Values(
        ViewerCase{"Missing", nullptr, 0, true, false},
        ViewerCase{"NotExecutable", "exit 0", 0644, true, false},
        // Leaves the terminal in a mess first: cooked modes, main screen, mouse off.
        ViewerCase{"Crashing",
                   "stty sane; printf '\\033[?1049l\\033[?1003l\\033[?25h'; kill -SEGV $$", 0755,
                   false, false},
        ViewerCase{"Killed", "exec sleep 30", 0755, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
