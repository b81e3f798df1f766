#include "platform/terminal/tty.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pc {

Tty::~Tty() {
  if (opened_) close(in_);
}

bool Tty::open() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    in_ = STDIN_FILENO;
    out_ = STDOUT_FILENO;
  } else {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    in_ = out_ = fd;
    opened_ = true;
  }
  return tcgetattr(in_, &saved_) == 0;
}

void Tty::make_raw() {
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in_, TCSANOW, &raw);
}

void Tty::restore_modes(int when) { tcsetattr(in_, when, &saved_); }

namespace {

// The window as the terminal reports it; all zero when it does not.
winsize Window(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0) ws = winsize{};
  return ws;
}

int FromEnvironment(const char* name, int fallback) {
  const char* v = getenv(name);
  const int n = v ? atoi(v) : 0;
  return n > 0 ? n : fallback;
}

}  // namespace

void Tty::size(int& cols, int& rows) const {
  const winsize ws = Window(out_);
  cols = ws.ws_col > 0 ? ws.ws_col : FromEnvironment("COLUMNS", 80);
  rows = ws.ws_row > 0 ? ws.ws_row : FromEnvironment("LINES", 25);
}

void Tty::pixels(int& width, int& height) const {
  const winsize ws = Window(out_);
  width = ws.ws_xpixel;
  height = ws.ws_ypixel;
}

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w > 0) {
      data += w;
      n -= static_cast<size_t>(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Someone sharing the terminal made it non-blocking: wait until it takes more.
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) < 0 && errno != EINTR) return false;
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    } else {
      return false;  // EIO, ENXIO, EPIPE, EBADF: the terminal is gone
    }
  }
  return true;
}

}  // namespace pc
