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

namespace {

// The modes raw mode changes (cfmakeraw's, and the read's wake-up). Only these are compared: a
// terminal may keep its own line settings, such as its speed, which change nothing for us.
constexpr tcflag_t kInputModes = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON;
constexpr tcflag_t kOutputModes = OPOST;
constexpr tcflag_t kLocalModes = ECHO | ECHONL | ICANON | ISIG | IEXTEN;

bool SameModes(const termios& a, const termios& b) {
  return ((a.c_iflag ^ b.c_iflag) & kInputModes) == 0 &&
         ((a.c_oflag ^ b.c_oflag) & kOutputModes) == 0 &&
         ((a.c_lflag ^ b.c_lflag) & kLocalModes) == 0 && a.c_cc[VMIN] == b.c_cc[VMIN] &&
         a.c_cc[VTIME] == b.c_cc[VTIME];
}

// tcsetattr reports success when any one of the changes took, so the modes are read back.
// A signal may cut a TCSADRAIN wait short: it is tried again.
bool SetModes(int fd, int when, const termios& want) {
  int r;
  do r = tcsetattr(fd, when, &want);
  while (r != 0 && errno == EINTR);
  termios now{};
  return r == 0 && tcgetattr(fd, &now) == 0 && SameModes(now, want);
}

}  // namespace

bool Tty::make_raw() {
  termios raw = saved_;
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (SetModes(in_, TCSANOW, raw)) return true;
  // Raw in part is of no use and leaves a shell unusable: whatever took is undone.
  restore_modes(TCSANOW);
  return false;
}

bool Tty::restore_modes(int when) { return SetModes(in_, when, saved_); }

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
