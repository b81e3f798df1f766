// The guard's signal plumbing that needs no terminal: which thread may take its signals.
#include "platform/terminal/terminal_guard.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

namespace {

sigset_t MaskOfThisThread() {
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

// A library's worker thread started while the signals are held never takes them: the kernel
// would otherwise hand it a termination while the main flow, woken by the continue sent right
// after, takes the terminal again.
TEST(HoldSignals, ThreadsStartedMeanwhileNeverTakeTheSignalsAndTheCallerGetsThemBack) {
  const sigset_t before = MaskOfThisThread();
  sigset_t worker{};
  {
    const pc::guard::HoldSignals hold;
    std::thread([&] { worker = MaskOfThisThread(); }).join();
    const sigset_t held = MaskOfThisThread();
    EXPECT_TRUE(sigismember(&held, SIGTERM));
  }
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGCONT, SIGTSTP, SIGWINCH})
    EXPECT_TRUE(sigismember(&worker, sig)) << strsignal(sig);
  // Faults are the faulting thread's own and must still end the process with a restore.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    EXPECT_FALSE(sigismember(&worker, sig)) << strsignal(sig);
  const sigset_t after = MaskOfThisThread();
  for (int sig = 1; sig < NSIG; ++sig)
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << strsignal(sig);
}

}  // namespace
