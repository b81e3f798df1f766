/*
 * Opens and drives pseudo-terminal pairs for tests and tools. The constructor opens a master and a
 * slave, both close-on-exec. fork_child hands the slave to a child as its controlling terminal and
 * standard streams, and the parent keeps only the master, which it can resize, poll, switch to
 * non-blocking, close to hang up, or hand away. Free helpers decode wait statuses and write a
 * buffer in full.
 */
#include "pseudo_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pty {
namespace {

// Only the cell counts are set; the pixel fields stay 0, so the slave reports no pixel size.
winsize WinSize(Size size) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(size.cols);
  ws.ws_row = static_cast<unsigned short>(size.rows);
  return ws;
}

void CloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }

}  // namespace

ExitStatus DecodeStatus(int wstatus) {
  ExitStatus s;
  if (WIFEXITED(wstatus)) {
    s.exited = true;
    s.code = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    s.signal = WTERMSIG(wstatus);
  }
  return s;
}

// For example, a child killed by SIGKILL (9) gives 137; a stopped or continued status gives -1.
int ShellStatus(int wstatus) {
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) return 128 + WTERMSIG(wstatus);
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

Terminal::Terminal(Size size, const termios* modes) {
  winsize ws = WinSize(size);
  if (openpty(&master_, &slave_, nullptr, modes, &ws) != 0) {
    // Both set to -1 so ok() is false and the destructor closes nothing.
    master_ = slave_ = -1;
    return;
  }
  CloseOnExec(master_);
  CloseOnExec(slave_);
}

Terminal::~Terminal() {
  if (slave_ >= 0) close(slave_);
  close_master();
}

pid_t Terminal::fork_child(bool keep_stderr) {
  if (!ok()) return -1;
  const pid_t pid = fork();
  if (pid != 0) {
    // When the fork failed, the parent keeps its slave open.
    if (pid > 0) {
      close(slave_);
      slave_ = -1;
    }
    return pid;
  }
  // As login_tty does, but for standard error when asked. dup2 drops close-on-exec.
  close(master_);
  master_ = -1;
  setsid();
  // TIOCSCTTY only works after setsid() has made the child a session leader; without a controlling
  // terminal the child exits with 127.
  if (ioctl(slave_, TIOCSCTTY, 0) != 0) _exit(127);
  dup2(slave_, STDIN_FILENO);
  dup2(slave_, STDOUT_FILENO);
  if (!keep_stderr) dup2(slave_, STDERR_FILENO);
  // A slave that already is fd 0-2 stays open, or the dup2 just done would be undone.
  if (slave_ > STDERR_FILENO) close(slave_);
  slave_ = -1;
  return 0;
}

void Terminal::set_nonblocking(bool on) {
  if (master_ < 0) return;
  const int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

bool Terminal::resize(Size size) {
  const winsize ws = WinSize(size);
  return master_ >= 0 && ioctl(master_, TIOCSWINSZ, &ws) == 0;
}

termios Terminal::modes() const {
  termios t{};
  if (master_ >= 0) tcgetattr(master_, &t);
  return t;
}

bool Terminal::wait_readable(int ms) const {
  if (master_ < 0) return false;
  pollfd p{master_, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

void Terminal::close_master() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

int Terminal::release_master() {
  const int fd = master_;
  // Cleared so neither close_master() nor the destructor closes the fd the caller now owns.
  master_ = -1;
  return fd;
}

}  // namespace pty
