// The terminal device's modes on a real pseudo-terminal: raw mode taken and given back, and a
// refusal reported rather than taken for raw mode.
#include "platform/terminal/tty.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "lock_step.h"
#include "pseudo_terminal.h"

namespace {

using test::Raw;
using test::Steps;

// Exit codes name the step that went wrong.
[[noreturn]] void Child(const Steps& steps) {
  signal(SIGHUP, SIG_IGN);  // the hang-up below is the test's own
  pc::Tty tty;
  if (!tty.open()) _exit(10);
  if (!tty.make_raw()) _exit(11);
  steps.say('r');
  steps.await_go();
  if (!tty.restore_modes(TCSADRAIN)) _exit(12);
  if (!tty.restore_modes(TCSADRAIN)) _exit(13);  // the restore may run twice
  steps.say('c');
  steps.await_go();
  // Hung up: the terminal takes no modes, and both calls say so.
  if (tty.make_raw()) _exit(14);
  if (tty.restore_modes(TCSANOW)) _exit(15);
  _exit(0);
}

TEST(Tty, RawModeIsTakenGivenBackAndARefusalIsReported) {
  Steps steps;
  ASSERT_TRUE(steps.open());
  pty::Terminal term(pty::Size{80, 25});
  ASSERT_TRUE(term.ok());
  const termios cooked = term.modes();
  ASSERT_FALSE(Raw(cooked));
  const pid_t child = term.fork_child();
  ASSERT_GE(child, 0);
  if (child == 0) Child(steps);

  EXPECT_EQ(steps.hear(), 'r');
  EXPECT_TRUE(Raw(term.modes()));
  steps.go();
  EXPECT_EQ(steps.hear(), 'c');
  const termios back = term.modes();
  EXPECT_EQ(back.c_lflag, cooked.c_lflag);
  EXPECT_EQ(back.c_iflag, cooked.c_iflag);
  EXPECT_EQ(back.c_oflag, cooked.c_oflag);
  term.close_master();
  steps.go();

  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's step that failed (see Child)";
}

}  // namespace
