#include "terminal.h"

#include "probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace picview {

// Async-signal-safe: write() only.
void WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

namespace {

// State the signal handlers reach: plain data, set before any handler is installed.
int g_in = -1, g_out = -1;
struct termios g_saved;
std::atomic<bool> g_active{false};
bool g_kitty = false;
int g_wake[2] = {-1, -1};  // self-pipe: signals wake the input wait
volatile sig_atomic_t g_redraw = 0;
pid_t g_parent = 0;  // the process that started us, at take-over

constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1000h\x1b[?1006h";
// A sequence cut short by a signal cancelled, mouse off in every mode a terminal may have
// been left in, colours reset, autowrap on, cursor shown, back to the main screen.
constexpr char kLeave[] =
    "\x18\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr char kKittyDelete[] = "\x1b_Ga=d\x1b\\";


// The signals that end us; their handlers run with all of them blocked, so a restore once
// begun is finished before the next one is acted on.
constexpr int kFatal[] = {SIGINT,  SIGTERM, SIGQUIT, SIGHUP,  SIGALRM, SIGUSR1, SIGUSR2,
                          SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSEGV, SIGBUS, SIGFPE,
                          SIGILL,  SIGABRT, SIGTRAP, SIGSYS};

void FatalSet(sigset_t* set) {
  sigemptyset(set);
  for (int sig : kFatal) sigaddset(set, sig);
}

// The program that started us waits for us to end before it restores the terminal itself, so
// our restore can never land after its own. Once it is gone (killed outright, which it cannot
// act on), ours is the only restore the terminal will get: still given, but we never take the
// terminal again.
bool ParentGone() { return g_parent != 0 && ::getppid() != g_parent; }

// Async-signal-safe: write() and tcsetattr() only.
void Restore(bool drain) {
  if (!g_active.exchange(false)) return;
  if (g_kitty) WriteAll(g_out, {kKittyDelete, sizeof kKittyDelete - 1});
  WriteAll(g_out, {kLeave, sizeof kLeave - 1});
  ::tcsetattr(g_in, drain ? TCSADRAIN : TCSANOW, &g_saved);
}

void Enter() {
  struct termios raw = g_saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Marked before the terminal changes, so a signal arriving in between still restores it.
  g_active = true;
  ::tcsetattr(g_in, TCSANOW, &raw);
  WriteAll(g_out, {kEnter, sizeof kEnter - 1});
}

void Wake() {
  const char b = 0;
  const int saved = errno;
  (void)!::write(g_wake[1], &b, 1);
  errno = saved;
}

void OnFatal(int sig) {
  Restore(false);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void OnSuspend(int) {
  const int saved = errno;
  Restore(false);
  ::signal(SIGTSTP, SIG_DFL);
  // A handler runs with its own signal blocked: unblocked, the raise stops us right here
  // until SIGCONT, instead of re-entering this handler as soon as it returns.
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);
  struct sigaction sa {};
  sa.sa_handler = OnSuspend;
  FatalSet(&sa.sa_mask);
  sigaction(SIGTSTP, &sa, nullptr);
  // Back in the foreground: take the terminal again; in the background, leave it alone.
  if (!ParentGone() && ::tcgetpgrp(g_in) == ::getpgrp()) Enter();
  g_redraw = 1;
  Wake();
  errno = saved;
}

void OnResize(int) {
  g_redraw = 1;
  Wake();
}

void Install(int sig, void (*fn)(int), int flags) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  FatalSet(&sa.sa_mask);
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void InstallHandlers() {
  for (int sig : kFatal) Install(sig, OnFatal, SA_RESETHAND);
  Install(SIGPIPE, SIG_IGN, 0);
  Install(SIGTSTP, OnSuspend, 0);
  Install(SIGWINCH, OnResize, SA_RESTART);
  Install(SIGCONT, OnResize, SA_RESTART);
}

// A complete SGR or X10 mouse report at p (n bytes): its length, 0 when it is none, and
// whether it is a button press (wheel turns and releases are not).
size_t MouseReport(const unsigned char* p, size_t n, bool* press) {
  if (n >= 3 && p[0] == 0x1b && p[1] == '[' && p[2] == '<') {
    size_t i = 3;
    long b = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9') b = b * 10 + (p[i++] - '0');
    while (i < n && ((p[i] >= '0' && p[i] <= '9') || p[i] == ';')) ++i;
    if (i >= n || (p[i] != 'M' && p[i] != 'm')) return 0;
    *press = p[i] == 'M' && (b & 64) == 0 && (b & 32) == 0;
    return i + 1;
  }
  if (n >= 6 && p[0] == 0x1b && p[1] == '[' && p[2] == 'M') {
    const int b = p[3] - 32;
    *press = (b & 3) != 3 && (b & 64) == 0 && (b & 32) == 0;
    return 6;
  }
  return 0;
}

}  // namespace

bool Terminal::open(std::string* error) {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    in_ = STDIN_FILENO;
    out_ = STDOUT_FILENO;
  } else {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      *error = "no terminal to show the picture on";
      return false;
    }
    in_ = out_ = fd;
  }
  if (::tcgetattr(in_, &g_saved) != 0) {
    *error = std::string("cannot use the terminal: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = std::string("cannot wait for input: ") + std::strerror(errno);
    return false;
  }
  g_in = in_;
  g_out = out_;
  return true;
}

void Terminal::take_over() {
  g_parent = ::getppid();
  InstallHandlers();
  Enter();
}

void Terminal::give_back() {
  if (!g_active) return;
  // Mouse reporting off first, then whatever is still on its way (a click's release, the
  // rest of a key's sequence) is dropped rather than left for the next program to read.
  WriteAll(g_out, "\x1b[?1000l\x1b[?1006l");
  struct pollfd p {g_in, POLLIN, 0};
  for (int round = 0; round < 10 && ::poll(&p, 1, 30) > 0 && (p.revents & POLLIN); ++round) {
    char junk[256];
    if (::read(g_in, junk, sizeof junk) <= 0) break;
  }
  ::tcflush(g_in, TCIFLUSH);
  // Not cut short by a signal: its handler would find the restore already begun.
  sigset_t fatal, old;
  FatalSet(&fatal);
  ::sigprocmask(SIG_BLOCK, &fatal, &old);
  Restore(true);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

void Terminal::write(std::string_view bytes) const { WriteAll(out_, bytes); }

void Terminal::size(int* cols, int* rows, int* px_w, int* px_h) const {
  struct winsize ws {};
  *cols = 80;
  *rows = 25;
  *px_w = *px_h = 0;
  if (::ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *cols = ws.ws_col;
    *rows = ws.ws_row;
    *px_w = ws.ws_xpixel;
    *px_h = ws.ws_ypixel;
  }
}

void Terminal::set_kitty_images(bool on) { g_kitty = on; }

Terminal::Event Terminal::wait() {
  for (;;) {
    if (g_redraw) {
      g_redraw = 0;
      return Event::Redraw;
    }
    struct pollfd p[2] = {{in_, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Event::Lost;
    }
    if (p[1].revents & POLLIN) {
      char junk[64];
      while (::read(g_wake[0], junk, sizeof junk) > 0) {
      }
    }
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL) && !(p[0].revents & POLLIN))
      return Event::Lost;
    if (!(p[0].revents & POLLIN)) continue;
    unsigned char buf[256];
    const ssize_t n = ::read(in_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Event::Lost;
    // Mouse reports other than a press (releases, wheel) are skipped; anything else is a key.
    size_t i = 0;
    while (i < static_cast<size_t>(n)) {
      bool press = false;
      size_t len = MouseReport(buf + i, static_cast<size_t>(n) - i, &press);
      // A late answer to the graphics queries is no key.
      if (len == 0 && (len = AnswerLength(buf + i, static_cast<size_t>(n) - i)) == 0) return Event::Key;
      if (press) return Event::Click;
      i += len;
    }
  }
}

}  // namespace picview
