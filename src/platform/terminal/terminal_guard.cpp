#include "platform/terminal/terminal_guard.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <iterator>

namespace pc::guard {
namespace {

constexpr size_t kMaxTeardown = 256;

// Read by signal handlers: written only while no restore can run (before arming).
int g_fd = -1;
termios g_saved;
char g_teardown[kMaxTeardown];
size_t g_teardown_len = 0;
std::atomic<bool> g_done{true};

std::atomic<pid_t> g_child{0};

int g_wake_fd = -1;
std::atomic<unsigned> g_events{0};

// Every signal whose default action ends the process, so that none of them leaves the terminal
// raw: sent by a person, a shell, a timer or a resource limit.
constexpr int kTerminating[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGALRM, SIGUSR1,
                                SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
constexpr int kCrashing[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kEvents[] = {SIGWINCH, SIGTSTP, SIGCONT};
// Every signal Install touches (SIGPIPE is ignored), and what was there before, put back by
// Uninstall.
constexpr auto kHandled = [] {
  std::array<int, std::size(kTerminating) + std::size(kCrashing) + std::size(kEvents) + 1> all{};
  size_t i = 0;
  for (int sig : kTerminating) all[i++] = sig;
  for (int sig : kCrashing) all[i++] = sig;
  for (int sig : kEvents) all[i++] = sig;
  all[i] = SIGPIPE;
  return all;
}();
struct sigaction g_previous[kHandled.size()];
bool g_installed = false;
std::terminate_handler g_previous_terminate = nullptr;

void WriteRaw(const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(g_fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

long NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// Until the child has ended (and is reaped) or ms have passed; true when it has ended.
// ECHILD counts as ended: someone else reaped it.
bool AwaitEnd(pid_t child, long ms) {
  const long deadline = NowMs() + ms;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(child, &status, WNOHANG);
    if (r == child || (r < 0 && errno != EINTR)) return true;
    if (NowMs() >= deadline) return false;
    const timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);
  }
}

// Time a child gets to give back what it changed on the terminal, then to die once killed:
// well within two seconds together.
constexpr long kGraceMs = 800, kKillMs = 800;

// Only once the child can no longer write does the restore begin: whatever it was writing
// (its set-up, its own restore) cannot land after ours.
void EndChild(int why) {
  const pid_t child = g_child.exchange(0);
  if (child <= 0) return;
  // The child leads a process group of its own: whatever it started goes with it.
  kill(-child, why == SIGHUP ? SIGHUP : SIGTERM);
  kill(-child, SIGCONT);  // a stopped child acts on nothing until it runs again
  const bool ended = AwaitEnd(child, kGraceMs);
  // Whatever is left of the group ignores or outlasts the request. The group's id cannot be
  // anyone else's while a member of it lives.
  kill(-child, SIGKILL);
  if (!ended) AwaitEnd(child, kKillMs);
  // The terminal's foreground was the child's group: ours again (SIGTTOU ignored by Restore).
  if (tcgetpgrp(g_fd) == child) tcsetpgrp(g_fd, getpgrp());
}

void Restore(int why, bool write_sequences) {
  if (g_done.exchange(true)) return;
  // Ended while in the background (a stopped job killed from the shell, or the child's group
  // in the foreground), changing the modes would stop us with SIGTTOU half-way out.
  struct sigaction ignore, old;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &old);
  EndChild(why);
  if (write_sequences) WriteRaw(g_teardown, g_teardown_len);
  tcsetattr(g_fd, TCSANOW, &g_saved);
  sigaction(SIGTTOU, &old, nullptr);
}

// A hung-up terminal takes no writes (they could only fail, or block); a SIGHUP sent by hand
// to a program whose terminal is still there gets the full restore.
bool TerminalGone() {
  pollfd p{g_fd, POLLOUT, 0};
  return poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void OnTerminate(int sig) {
  Restore(sig, sig != SIGHUP || !TerminalGone());
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns: the default action ends the process
}

void OnCrash(int sig) {
  // Installed with SA_RESETHAND: re-raising gives the default action (a core dump).
  Restore(sig, true);
  raise(sig);
}

void OnEvent(int sig) {
  const int saved_errno = errno;
  const unsigned ev = sig == SIGWINCH ? kResize : sig == SIGTSTP ? kSuspend : kContinue;
  g_events.fetch_or(ev);
  if (g_wake_fd >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(g_wake_fd, &byte, 1);
  }
  errno = saved_errno;
}

void FatalSet(sigset_t* set) {
  sigemptyset(set);
  for (int sig : kTerminating) sigaddset(set, sig);
  for (int sig : kCrashing) sigaddset(set, sig);
}

// A restore, once begun, is finished: the fatal signals wait while a handler runs, and then
// find it done.
void Handle(int sig, void (*fn)(int), int flags, bool block_fatal) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sa.sa_flags = flags;
  if (block_fatal)
    FatalSet(&sa.sa_mask);
  else
    sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

void AtExit() { EmergencyRestore(true); }

void OnUncaught() {
  EmergencyRestore(true);
  if (g_previous_terminate) g_previous_terminate();
  abort();
}

}  // namespace

WakePipe::WakePipe() {
  if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

WakePipe::~WakePipe() {
  for (int fd : fds_)
    if (fd >= 0) close(fd);
}

void WakePipe::drain() const {
  char drain[64];
  while (fds_[0] >= 0 && read(fds_[0], drain, sizeof drain) > 0) {
  }
}

void Install(const WakePipe& wake) {
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    atexit(AtExit);
    at_exit_registered = true;
  }
  g_wake_fd = wake.write_fd();
  for (size_t i = 0; i < kHandled.size(); ++i) sigaction(kHandled[i], nullptr, &g_previous[i]);
  g_installed = true;
  for (int sig : kTerminating) Handle(sig, OnTerminate, 0, true);
  for (int sig : kCrashing) Handle(sig, OnCrash, SA_RESETHAND, true);
  for (int sig : kEvents) Handle(sig, OnEvent, SA_RESTART, false);
  Handle(SIGPIPE, SIG_IGN, 0, false);
  g_previous_terminate = std::set_terminate(OnUncaught);
}

void Uninstall() {
  if (!g_installed) return;
  for (size_t i = 0; i < kHandled.size(); ++i) sigaction(kHandled[i], &g_previous[i], nullptr);
  std::set_terminate(g_previous_terminate);
  g_installed = false;
  g_wake_fd = -1;
}

void Arm(int fd, const termios& saved, const std::string& teardown) {
  // Re-arming while armed (a new teardown) leaves no moment without a restore: the fatal
  // signals wait until the globals are whole again.
  sigset_t fatal, old;
  FatalSet(&fatal);
  sigprocmask(SIG_BLOCK, &fatal, &old);
  g_done.store(true);  // no restore may read the globals while they change
  g_fd = fd;
  g_saved = saved;
  g_teardown_len = std::min(teardown.size(), kMaxTeardown);
  std::memcpy(g_teardown, teardown.data(), g_teardown_len);
  g_done.store(false);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void Disarm() { g_done.store(true); }

void EmergencyRestore(bool write_sequences) { Restore(SIGTERM, write_sequences); }

void LendTo(pid_t child) { g_child.store(child); }

void TakeBack() { g_child.store(0); }

void BlockFatal(bool block) {
  sigset_t set;
  FatalSet(&set);
  sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

HoldSignals::HoldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int sig : kTerminating) sigaddset(&held, sig);
  for (int sig : kEvents) sigaddset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

HoldSignals::~HoldSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

unsigned TakeEvents() { return g_events.exchange(0); }

void StopSelf() {
  struct sigaction ours;
  sigaction(SIGTSTP, nullptr, &ours);
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

bool CanBeSuspended() {
  const pid_t parent = getppid();
  const pid_t parent_group = getpgid(parent);
  return parent_group >= 0 && parent_group != getpgrp() && getsid(parent) == getsid(0);
}

void AwaitForeground(int tty_fd, const WakePipe& wake) {
  for (;;) {
    const pid_t fg = tcgetpgrp(tty_fd);
    if (fg < 0 || fg == getpgrp()) return;  // ours, or gone: the next write will tell
    pollfd p{wake.read_fd(), POLLIN, 0};
    poll(&p, wake.read_fd() >= 0 ? 1 : 0, 1000);
    wake.drain();
    TakeEvents();
  }
}

}  // namespace pc::guard
