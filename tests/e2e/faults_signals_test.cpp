// Fatal signals in every place of a run: the terminal comes back intact and nothing the
// magazine started is left running. The magazine runs as a shell job, so a signal sent to it
// alone is not passed on to its picture viewer by the kernel.
#include <signal.h>

#include <gtest/gtest.h>

#include "faults_places.h"

namespace {

using faults::Place;

// kHangUp: the terminal hangs up under a login's command (the session's leader, which the
// kernel sends SIGHUP).
enum class Target { kProgram, kGroup, kHangUp };

struct SignalCase {
  Place place;
  int sig;
  Target target;
  friend void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << faults::Name(c.place) << " " << strsignal(c.sig);
  }
};

class SignalFault : public ::testing::TestWithParam<SignalCase> {
 protected:
  void SetUp() override {
    dir_.write("DHB1.DAT", faults::DataFile());
    if (GetParam().place == Place::kViewer) faults::LinkRealViewer(dir_);
  }
  test::ScopedIssueDir dir_;
};

TEST_P(SignalFault, RestoresTheTerminalAndLeavesNothingRunning) {
  const SignalCase& c = GetParam();
  e2e::PtyRun::Options opts;
  opts.job_control = true;
  e2e::PtyRun run(opts);
  ASSERT_TRUE(faults::Reach(run, c.place)) << run.dump();
  std::vector<pid_t> viewer;
  if (c.place == Place::kViewer) {
    viewer = e2e::ChildPids(run.pid());
    ASSERT_EQ(viewer.size(), 1u);
  }

  // Ctrl+C and Ctrl+\ come from the terminal, to its foreground group; the rest as a shell's
  // kill of the job.
  const bool typed = c.sig == SIGINT || c.sig == SIGQUIT;
  if (c.target == Target::kGroup && typed)
    run.signal_foreground(c.sig);
  else if (c.target == Target::kGroup)
    run.signal_group(c.sig);
  else
    run.signal(c.sig);

  // While a child program has the terminal, Ctrl+C and Ctrl+\ are the child's business: the
  // magazine outlives them and takes the terminal back.
  const bool survives = c.place == Place::kViewer && (c.sig == SIGINT || c.sig == SIGQUIT);
  if (survives) {
    if (c.target == Target::kProgram) {
      run.pump(200);
      EXPECT_TRUE(e2e::ProcessAlive(viewer[0])) << "the viewer goes on";
      run.send("x");  // the key that ends the picture
    }
    ASSERT_TRUE(run.wait_text("About the Magazine")) << run.dump();
    EXPECT_FALSE(e2e::ProcessAlive(viewer[0]));
    run.send_key("Right");
    ASSERT_TRUE(run.wait_until([&] { return faults::OpenMenu(run) == 2; })) << run.dump();
    run.send("\x03");
    ASSERT_TRUE(run.wait_exit()) << run.dump();
    EXPECT_EQ(run.status().code, 0);
  } else {
    ASSERT_TRUE(run.wait_exit()) << "still running: " << e2e::ProcessesIn(dir_.path()).size()
                                     << " process(es)\n" << run.dump();
    EXPECT_EQ(run.status().signal, c.sig);
  }
  EXPECT_TRUE(e2e::ProcessesIn(dir_.path()).empty());
  for (pid_t p : viewer) EXPECT_FALSE(e2e::ProcessAlive(p)) << "viewer " << p;
  EXPECT_EQ(run.restore_problems(), "");
}

std::vector<SignalCase> Cases() {
  std::vector<SignalCase> out;
  for (Place p : {Place::kGreeting, Place::kMenu, Place::kReader, Place::kArtStream,
                  Place::kArtPrompt, Place::kViewer})
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT}) {
      out.push_back({p, sig, Target::kProgram});
      if (p == Place::kViewer) out.push_back({p, sig, Target::kGroup});
    }
  // Signals nobody types but whose default still ends the program: a timer's, a user's.
  for (int sig : {SIGUSR1, SIGALRM}) {
    out.push_back({Place::kMenu, sig, Target::kProgram});
    out.push_back({Place::kViewer, sig, Target::kProgram});
    out.push_back({Place::kViewer, sig, Target::kGroup});
  }
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<SignalCase>& info) {
  std::string sig = sigabbrev_np(info.param.sig);
  return std::string(faults::Name(info.param.place)) + "_SIG" + sig +
         (info.param.target == Target::kGroup ? "_ToGroup" : "");
}

INSTANTIATE_TEST_SUITE_P(Places, SignalFault, ::testing::ValuesIn(Cases()), CaseName);

// --- Children that do not end when asked ----------------------------------------------------

// A viewer that turns on what a picture viewer does (alternate screen, mouse reporting,
// hidden cursor, no autowrap, raw modes), then waits; `trap` decides what it ignores.
std::string MessyViewer(const std::string& trap) {
  return trap + "\nprintf '\\033[?1049h\\033[?1000h\\033[?1006h\\033[?25l\\033[?7l'\n"
                "stty raw -echo\nexec sleep 60";
}

enum class Child { kIgnoresHupAndTerm, kStopped, kExited, kForksAndIgnores };

struct BadChildCase {
  const char* name;
  Child child;
  int sig;
  Target target;
  friend void PrintTo(const BadChildCase& c, std::ostream* os) { *os << c.name; }
};

class BadChildFault : public ::testing::TestWithParam<BadChildCase> {};

TEST_P(BadChildFault, TheMagazineStillRestoresAndEndsWithNothingLeft) {
  const BadChildCase& c = GetParam();
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", faults::DataFile(0));
  // A viewer that starts a program of its own, both ignoring the requests to end.
  const char* trap = c.child == Child::kIgnoresHupAndTerm  ? "trap '' HUP TERM"
                     : c.child == Child::kForksAndIgnores ? "trap '' HUP TERM\nsleep 61 &"
                                                          : "";
  faults::WriteViewer(dir, MessyViewer(trap));
  e2e::PtyRun::Options opts;
  opts.job_control = c.target != Target::kHangUp;
  e2e::PtyRun run(opts);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("y");  // the intro picture: the viewer starts
  std::vector<pid_t> viewer;
  // Its mess is on the terminal once it is raw: by then the traps are set.
  ASSERT_TRUE(run.wait_until([&] {
    viewer = e2e::ChildPids(run.pid());
    return viewer.size() == 1 && run.screen().mouse_mode() != pty::MouseMode::kNone &&
           (run.modes().c_lflag & ICANON) == 0 && (run.modes().c_lflag & ECHO) == 0;
  })) << run.dump();

  switch (c.child) {
    case Child::kIgnoresHupAndTerm:
    case Child::kForksAndIgnores:
      break;
    case Child::kStopped:
      // The magazine stops along with its child, and the shell takes the terminal back.
      kill(viewer[0], SIGSTOP);
      ASSERT_TRUE(run.wait_until([&] { return run.stopped(); })) << run.dump();
      break;
    case Child::kExited:
      // Ended, but not yet reaped: the magazine is stopped.
      run.signal(SIGSTOP);
      ASSERT_TRUE(run.wait_until([&] { return run.stopped(); })) << run.dump();
      kill(viewer[0], SIGKILL);
      ASSERT_TRUE(run.wait_until([&] { return !e2e::ProcessAlive(viewer[0]); })) << run.dump();
      break;
  }
  if (c.target == Target::kHangUp)
    run.close_master();
  else if (c.target == Target::kGroup)
    run.signal_group(c.sig);
  else
    run.signal(c.sig);
  // As a shell's kill does for a stopped job, to the magazine alone: a stopped child stays so.
  if (c.child == Child::kStopped || c.child == Child::kExited) run.signal(SIGCONT);

  // The magazine waits a bounded time for the child (well under two seconds in all); the limit
  // here is only the test's patience.
  ASSERT_TRUE(run.wait_exit()) << "still running: " << e2e::ProcessesIn(dir.path()).size()
                                    << " process(es)\n" << run.dump();
  EXPECT_EQ(run.status().signal, c.sig);
  EXPECT_FALSE(e2e::ProcessAlive(viewer[0]));
  EXPECT_TRUE(e2e::ProcessesIn(dir.path()).empty());
  if (c.target != Target::kHangUp) {
    EXPECT_EQ(run.restore_problems(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Children, BadChildFault,
    ::testing::Values(
        BadChildCase{"IgnoresHupAndTerm_SIGTERM_ToGroup", Child::kIgnoresHupAndTerm, SIGTERM,
                     Target::kGroup},
        BadChildCase{"IgnoresHupAndTerm_SIGHUP_ToGroup", Child::kIgnoresHupAndTerm, SIGHUP,
                     Target::kGroup},
        BadChildCase{"IgnoresHupAndTerm_SIGTERM", Child::kIgnoresHupAndTerm, SIGTERM,
                     Target::kProgram},
        BadChildCase{"IgnoresHupAndTerm_SIGSEGV", Child::kIgnoresHupAndTerm, SIGSEGV,
                     Target::kProgram},
        BadChildCase{"Stopped_SIGTERM", Child::kStopped, SIGTERM, Target::kProgram},
        BadChildCase{"Stopped_SIGHUP", Child::kStopped, SIGHUP, Target::kProgram},
        BadChildCase{"Exited_SIGTERM", Child::kExited, SIGTERM, Target::kProgram},
        BadChildCase{"ForksAndIgnores_SIGHUP", Child::kForksAndIgnores, SIGHUP, Target::kProgram},
        BadChildCase{"ForksAndIgnores_SIGTERM_ToGroup", Child::kForksAndIgnores, SIGTERM,
                     Target::kGroup},
        BadChildCase{"ForksAndIgnores_HangUp", Child::kForksAndIgnores, SIGHUP,
                     Target::kHangUp}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
