// The terminal session on a real pseudo-terminal, run by a child as the magazine or the picture
// viewer runs it: the take-over and the give-back reach the terminal once each, however often
// the give-back is called and whatever signal arrives while it is under way.
#include "platform/terminal/terminal_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "lock_step.h"
#include "pseudo_terminal.h"

namespace {

using test::Raw;
using test::Steps;

// Everything the terminal shows until the child has let go of it (end of file, or EIO once no
// process holds the slave).
std::string ReadToEnd(int master) {
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n > 0) out.append(buf, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) return out;
  }
}

size_t Count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The state letter of /proc/pid/stat ('S': asleep in a system call).
char State(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || paren + 2 >= line.size() ? '?' : line[paren + 2];
}

// Exit codes name the step that went wrong.
[[noreturn]] void GiveBackTwice(const Steps& steps) {
  pc::TerminalSession session;
  std::string error;
  if (!session.open(&error)) _exit(10);
  session.set_sequences("<S>", "<T>", "<E>");
  if (!session.take_over()) _exit(11);
  steps.say('r');
  steps.await_go();
  if (!session.give_back()) _exit(12);
  if (!session.give_back()) _exit(13);
  if (session.taken()) _exit(14);
  // The way out after a give-back has nothing left to restore.
  pc::guard::EmergencyRestore(true);
  session.close();
  _exit(0);
}

TEST(TerminalSession, TakenOverAndGivenBackOnceEachHoweverOftenGivenBack) {
  Steps steps;
  ASSERT_TRUE(steps.open());
  pty::Terminal term(pty::Size{80, 25});
  ASSERT_TRUE(term.ok());
  ASSERT_FALSE(Raw(term.modes()));
  const pid_t child = term.fork_child();
  ASSERT_GE(child, 0);
  if (child == 0) GiveBackTwice(steps);

  EXPECT_EQ(steps.hear(), 'r');
  EXPECT_TRUE(Raw(term.modes()));
  steps.go();
  const std::string shown = ReadToEnd(term.master());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's step that failed (see GiveBackTwice)";
  EXPECT_EQ(shown, "<S><T>");  // the emergency tail only for an emergency
  EXPECT_FALSE(Raw(term.modes()));
}

// A give-back far longer than the terminal's buffer, so that it stalls in its write until the
// parent reads; a marker opens it (the emergency restore writes only its first bytes).
const std::string kLongTeardown = "<T>" + std::string(256 * 1024, '.') + "</T>";

[[noreturn]] void SignalledWhileGivingBack(const Steps& steps) {
  pc::TerminalSession session;
  std::string error;
  if (!session.open(&error)) _exit(10);
  session.set_sequences("<S>", kLongTeardown);
  if (!session.take_over()) _exit(11);
  steps.say('g');
  session.give_back();
  // The signal that arrived meanwhile ends the process as soon as the give-back is done.
  _exit(12);
}

// A fatal signal arriving half-way through a give-back waits for it, then finds the terminal
// restored: the give-back's bytes reach the terminal once, whole, and the signal still ends
// the process.
TEST(TerminalSession, AFatalSignalDuringTheGiveBackWaitsForItAndFindsItDone) {
  Steps steps;
  ASSERT_TRUE(steps.open());
  pty::Terminal term(pty::Size{80, 25});
  ASSERT_TRUE(term.ok());
  const pid_t child = term.fork_child();
  ASSERT_GE(child, 0);
  if (child == 0) SignalledWhileGivingBack(steps);

  EXPECT_EQ(steps.hear(), 'g');
  // Nobody reads the terminal yet: the child falls asleep in the give-back's write.
  for (char s = State(child); s != 'S' && s != 'Z' && s != '?'; s = State(child)) sched_yield();
  kill(child, SIGTERM);
  const std::string shown = ReadToEnd(term.master());
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(Count(shown, "<T>"), 1u);
  EXPECT_EQ(Count(shown, "</T>"), 1u);
  EXPECT_EQ(shown.size(), 3 + kLongTeardown.size());
  EXPECT_FALSE(Raw(term.modes()));
}

}  // namespace
