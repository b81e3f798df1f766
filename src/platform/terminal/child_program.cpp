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
// Handing the terminal's foreground to the child's group and back is done from whichever group
// is not the foreground one at that moment: SIGTTOU is ignored meanwhile.
class ChildSignals {
 public:
  ChildSignals() {
    Set(SIGINT, SIG_IGN, &int_);
    Set(SIGQUIT, SIG_IGN, &quit_);
    Set(SIGTSTP, SIG_IGN, &tstp_);
    Set(SIGTTOU, SIG_IGN, &ttou_);
    Set(SIGCHLD, SIG_DFL, &chld_);
  }
  ~ChildSignals() {
    sigaction(SIGINT, &int_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    sigaction(SIGTSTP, &tstp_, nullptr);
    sigaction(SIGTTOU, &ttou_, nullptr);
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
  struct sigaction int_ {}, quit_ {}, tstp_ {}, ttou_ {}, chld_ {};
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
                            pid_t parent, int tty_fd) {
  // Should the magazine be killed while the child runs, the child gets a hang-up rather than
  // going on alone on a terminal nobody waits for (the kernel does this only when the
  // magazine is the session leader).
  if (::prctl(PR_SET_PDEATHSIG, SIGHUP) != 0 || ::getppid() != parent) ::_exit(127);
  // A group of its own, so that ending it ends whatever it starts; the terminal's keys
  // (Ctrl+C, Ctrl+Z) reach that group while it runs. Done here as well as in the parent, so
  // that the child never reads the terminal from the background. SIGTTOU is still ignored.
  ::setpgid(0, 0);
  if (tty_fd >= 0) ::tcsetpgrp(tty_fd, ::getpid());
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

// The controlling terminal while its foreground group is ours, else -1 (no terminal, or we
// are in the background): then its foreground is left alone.
class ForegroundTerminal {
 public:
  ForegroundTerminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (fd_ >= 0 && ::tcgetpgrp(fd_) != ::getpgrp()) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ForegroundTerminal() {
    if (fd_ >= 0) ::close(fd_);
  }
  ForegroundTerminal(const ForegroundTerminal&) = delete;
  ForegroundTerminal& operator=(const ForegroundTerminal&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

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

// The terminal's foreground: handed to the child's group and back to ours. Only when it was
// ours when the child started (tty_fd >= 0).
void GiveForeground(int tty_fd, pid_t group) {
  if (tty_fd >= 0) ::tcsetpgrp(tty_fd, group);
}

int WaitFor(pid_t pid, int tty_fd) {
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
      // both go on together. Without a shell to go back to there is nothing to stop for: the
      // child goes on at once.
      if (guard::CanBeSuspended()) {
        GiveForeground(tty_fd, ::getpgrp());
        guard::StopSelf();  // SIGTSTP is ignored meanwhile; stops all the same
      }
      GiveForeground(tty_fd, pid);
      ::kill(-pid, SIGCONT);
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
  const ForegroundTerminal tty;
  const int tty_fd = tty.fd();
  // Known to the emergency restore before any fatal signal can reach this process again.
  guard::BlockFatal(true);
  const pid_t pid = ::fork();
  if (pid == 0) ExecChild(file.c_str(), argv, report[1], parent, tty_fd);
  if (pid > 0) {
    ::setpgid(pid, pid);
    GiveForeground(tty_fd, pid);
    guard::LendTo(pid);
  }
  guard::BlockFatal(false);
  ::close(report[1]);
  if (pid < 0) {
    ::close(report[0]);
    return kCannotRun;
  }
  const bool failed = ExecFailed(report[0]);
  ::close(report[0]);
  const int status = WaitFor(pid, tty_fd);
  // Ours again before the terminal is taken back (changing its modes from the background
  // would stop us).
  GiveForeground(tty_fd, ::getpgrp());
  return failed ? kCannotRun : status;
}

}  // namespace pc
