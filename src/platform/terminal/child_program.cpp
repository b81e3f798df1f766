#include "platform/terminal/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/terminal/terminal_guard.h"

extern char** environ;

namespace pc {
namespace {

// The file a DOS loader would open: a bare name is in the current directory.
std::string ResolvePath(const char* path) {
  if (std::strchr(path, '/')) return path;
  return std::string("./") + path;
}

bool Runnable(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return ::faccessat(AT_FDCWD, file.c_str(), X_OK, AT_EACCESS) == 0;
}

// While the child owns the terminal, Ctrl+C and Ctrl+\ are its business (the parent ignores
// them, as system() does), and the child's status must reach waitpid whatever the host did
// with SIGCHLD. Ctrl+Z is the child's too: the parent stops only once the child has stopped
// (WaitFor), since a shell takes the terminal back as soon as the parent stops, and a child
// still giving back its terminal modes would then be stopped half-way by SIGTTOU.
class ChildSignals {
 public:
  ChildSignals() {
    Set(SIGINT, SIG_IGN, &int_);
    Set(SIGQUIT, SIG_IGN, &quit_);
    Set(SIGTSTP, SIG_IGN, &tstp_);
    Set(SIGCHLD, SIG_DFL, &chld_);
  }
  ~ChildSignals() {
    sigaction(SIGINT, &int_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    sigaction(SIGTSTP, &tstp_, nullptr);
    sigaction(SIGCHLD, &chld_, nullptr);
  }
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;

 private:
  static void Set(int sig, void (*handler)(int), struct sigaction* old) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, old);
  }
  struct sigaction int_ {}, quit_ {}, tstp_ {}, chld_ {};
};

// The terminal is the child's from before the fork until it has been waited for.
class TerminalLoan {
 public:
  explicit TerminalLoan(TerminalLender& lender) : lender_(lender) { lender_.lend(); }
  ~TerminalLoan() { lender_.take_back(); }
  TerminalLoan(const TerminalLoan&) = delete;
  TerminalLoan& operator=(const TerminalLoan&) = delete;

 private:
  TerminalLender& lender_;
};

// Between fork and exec: only async-signal-safe calls. exec keeps ignored dispositions and
// the signal mask, so both go back to what a fresh program expects.
[[noreturn]] void ExecChild(const char* file, const char* const argv[], int report_fd,
                            pid_t parent) {
  // Should the magazine be killed while the child runs, the child gets a hang-up rather than
  // going on alone on a terminal nobody waits for (the kernel does this only when the
  // magazine is the session leader).
  if (::prctl(PR_SET_PDEATHSIG, SIGHUP) != 0 || ::getppid() != parent) ::_exit(127);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);  // KILL/STOP just fail
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  ::execve(file, const_cast<char* const*>(argv), environ);
  const int err = errno;
  ssize_t w;
  do {
    w = ::write(report_fd, &err, sizeof err);
  } while (w < 0 && errno == EINTR);
  ::_exit(127);
}

// Reads the child's exec report: true when exec failed (the pipe carried an errno), false when
// the pipe closed on a successful exec.
bool ExecFailed(int fd) {
  int err = 0;
  ssize_t n;
  do {
    n = ::read(fd, &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

int WaitFor(pid_t pid) {
  int status = 0;
  for (;;) {
    // Looked at first, reaped only once the emergency restore has let go of it: a signal
    // arriving in between must not end a process id that may already be someone else's.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      guard::TakeBack();
      return kCannotRun;
    }
    if (info.si_code == CLD_STOPPED) {
      ::waitpid(pid, &status, WUNTRACED | WNOHANG);
      // The child has stopped (and given its terminal back): the whole job stops with it, and
      // both go on together.
      guard::StopSelf();  // SIGTSTP is ignored meanwhile; stops all the same
      ::kill(pid, SIGCONT);
      continue;
    }
    guard::BlockFatal(true);
    guard::TakeBack();
    pid_t r;
    do r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    guard::BlockFatal(false);
    if (r != pid) return kCannotRun;
    break;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return kSignalStatusBase + WTERMSIG(status);
  return kCannotRun;
}

}  // namespace

int RunChildProgram(const char* path, const char* const argv[], TerminalLender& terminal) {
  const std::string file = ResolvePath(path);
  if (!Runnable(file)) return kCannotRun;

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return kCannotRun;

  TerminalLoan loan(terminal);
  ChildSignals signals;
  const pid_t parent = ::getpid();
  // Known to the emergency restore before any fatal signal can reach this process again.
  guard::BlockFatal(true);
  const pid_t pid = ::fork();
  if (pid == 0) ExecChild(file.c_str(), argv, report[1], parent);
  if (pid > 0) guard::LendTo(pid);
  guard::BlockFatal(false);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return kCannotRun;
  }
  const bool failed = ExecFailed(report[0]);
  ::close(report[0]);
  const int status = WaitFor(pid);
  return failed ? kCannotRun : status;
}

}  // namespace pc
