// Fatal signals in every place of a run: the terminal comes back intact and nothing the
// magazine started is left running. The magazine runs as a shell job, so a signal sent to it
// alone is not passed on to its picture viewer by the kernel.
#include <signal.h>

#include <gtest/gtest.h>

#include "faults_places.h"

namespace {

using faults::Place;

enum class Target { kProgram, kGroup };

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

  if (c.target == Target::kGroup)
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
    ASSERT_TRUE(run.wait_exit(3000)) << run.dump();
    EXPECT_EQ(run.status().code, 0);
  } else {
    ASSERT_TRUE(run.wait_exit(3000)) << "still running: " << e2e::ProcessesIn(dir_.path()).size()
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
  return out;
}

std::string CaseName(const ::testing::TestParamInfo<SignalCase>& info) {
  std::string sig = sigabbrev_np(info.param.sig);
  return std::string(faults::Name(info.param.place)) + "_SIG" + sig +
         (info.param.target == Target::kGroup ? "_ToGroup" : "");
}

INSTANTIATE_TEST_SUITE_P(Places, SignalFault, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
