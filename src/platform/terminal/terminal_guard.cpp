#include "platform/terminal/terminal_guard.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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

int g_wake_fd = -1;
std::atomic<unsigned> g_events{0};

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCrashing[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr int kEvents[] = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr int kAll[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,  SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                        SIGABRT, SIGTRAP, SIGSYS,  SIGWINCH, SIGTSTP, SIGCONT, SIGPIPE};
struct sigaction g_previous[std::size(kAll)];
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

// A hung-up terminal takes no writes (they could only fail, or block); a SIGHUP sent by hand
// to a program whose terminal is still there gets the full restore.
bool TerminalGone() {
  pollfd p{g_fd, POLLOUT, 0};
  return poll(&p, 1, 0) < 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void OnTerminate(int sig) {
  EmergencyRestore(sig != SIGHUP || !TerminalGone());
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns: the default action ends the process
}

void OnCrash(int sig) {
  // Installed with SA_RESETHAND: re-raising gives the default action (a core dump).
  EmergencyRestore(true);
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

void Handle(int sig, void (*fn)(int), int flags) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = fn;
  sa.sa_flags = flags;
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

void Install(int wake_fd) {
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    atexit(AtExit);
    at_exit_registered = true;
  }
  g_wake_fd = wake_fd;
  for (size_t i = 0; i < std::size(kAll); ++i) sigaction(kAll[i], nullptr, &g_previous[i]);
  g_installed = true;
  for (int sig : kTerminating) Handle(sig, OnTerminate, 0);
  for (int sig : kCrashing) Handle(sig, OnCrash, SA_RESETHAND);
  for (int sig : kEvents) Handle(sig, OnEvent, SA_RESTART);
  Handle(SIGPIPE, SIG_IGN, 0);
  g_previous_terminate = std::set_terminate(OnUncaught);
}

void Uninstall() {
  if (!g_installed) return;
  for (size_t i = 0; i < std::size(kAll); ++i) sigaction(kAll[i], &g_previous[i], nullptr);
  std::set_terminate(g_previous_terminate);
  g_installed = false;
  g_wake_fd = -1;
}

void Arm(int fd, const termios& saved, const std::string& teardown) {
  g_done.store(true);  // no restore may read the globals while they change
  g_fd = fd;
  g_saved = saved;
  g_teardown_len = std::min(teardown.size(), kMaxTeardown);
  std::memcpy(g_teardown, teardown.data(), g_teardown_len);
  g_done.store(false);
}

void Disarm() { g_done.store(true); }

void EmergencyRestore(bool write_sequences) {
  if (g_done.exchange(true)) return;
  if (write_sequences) WriteRaw(g_teardown, g_teardown_len);
  tcsetattr(g_fd, TCSANOW, &g_saved);
}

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

}  // namespace pc::guard
