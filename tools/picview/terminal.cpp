#include "terminal.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/sequences.h"
#include "platform/terminal/terminal_guard.h"

namespace picview {
namespace {

// The alternate screen with the cursor hidden, and clicks reported; the cursor's shape is
// left as the magazine set it.
constexpr pc::TerminalModes kModes{.alt_screen = true, .mouse = true, .mouse_motion = false,
                                   .dos_cursor = false};
constexpr std::string_view kKittyDelete = "\x1b_Ga=d\x1b\\";

}  // namespace

Terminal::~Terminal() {
  // No handler may write to the pipe once it is closed (its number could be reused).
  if (installed_) {
    leave(TCSANOW);
    pc::guard::Uninstall();
  }
}

bool Terminal::open(std::string* error) {
  // First, while errno still tells why the pipe could not be made.
  if (wake_.read_fd() < 0) {
    *error = std::string("cannot wait for input: ") + std::strerror(errno);
    return false;
  }
  if (!tty_.open()) {
    *error = tty_.in_fd() < 0 ? "no terminal to show the picture on"
                              : std::string("cannot use the terminal: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void Terminal::take_over() {
  parent_ = ::getppid();
  pc::guard::Install(wake_);
  installed_ = true;
  enter();
}

std::string Terminal::teardown() const {
  std::string t;
  if (kitty_) t += kKittyDelete;
  t += pc::TeardownSequence(kModes);
  return t;
}

void Terminal::enter() {
  // Armed before the terminal changes, so a signal arriving in between still restores it.
  pc::guard::Arm(tty_.out_fd(), tty_.saved(), teardown());
  active_ = true;
  tty_.make_raw();
  write(pc::SetupSequence(kModes));
}

void Terminal::leave(int when) {
  if (!active_) return;
  // Not cut short by a signal: its handler then finds the restore already done.
  pc::guard::BlockFatal(true);
  const std::string t = teardown();
  tty_.write_all(t.data(), t.size());
  tty_.restore_modes(when);
  pc::guard::Disarm();
  active_ = false;
  pc::guard::BlockFatal(false);
}

void Terminal::give_back() {
  if (!active_) return;
  // Mouse reporting off first, then whatever is still on its way (a click's release, the
  // rest of a key's sequence) is dropped rather than left for the next program to read.
  write(pc::MouseOffSequence());
  struct pollfd p {tty_.in_fd(), POLLIN, 0};
  for (int round = 0; round < 10 && ::poll(&p, 1, 30) > 0 && (p.revents & POLLIN); ++round) {
    char junk[256];
    if (::read(tty_.in_fd(), junk, sizeof junk) <= 0) break;
  }
  ::tcflush(tty_.in_fd(), TCIFLUSH);
  // Handed the alternate screen by the magazine, which takes it again at once: it stays,
  // black, so the reader's screen and theme never show in between. Otherwise, everything back.
  const char* handover = std::getenv(pc::kHandOverVariable);
  if (!handover || std::strcmp(handover, pc::kHandOverBlack) != 0) {
    leave(TCSADRAIN);
    return;
  }
  // As leave(), with the hand-over's bytes.
  pc::guard::BlockFatal(true);
  std::string t = kitty_ ? std::string(kKittyDelete) : std::string();
  t += pc::HandOverSequence(kModes);
  tty_.write_all(t.data(), t.size());
  tty_.restore_modes(TCSADRAIN);
  pc::guard::Disarm();
  active_ = false;
  pc::guard::BlockFatal(false);
}

void Terminal::write(std::string_view bytes) { tty_.write_all(bytes.data(), bytes.size()); }

void Terminal::size(int* cols, int* rows, int* px_w, int* px_h) const {
  tty_.size(*cols, *rows);
  tty_.pixels(*px_w, *px_h);
}

void Terminal::hold_resizes(bool on) {
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  ::pthread_sigmask(on ? SIG_BLOCK : SIG_UNBLOCK, &winch, nullptr);
}

void Terminal::set_kitty_images(bool on) {
  kitty_ = on;
  if (active_) pc::guard::Arm(tty_.out_fd(), tty_.saved(), teardown());
}

// The program that started us waits for us to end before it restores the terminal itself, so
// our restore can never land after its own. Once it is gone (killed outright, which it cannot
// act on), ours is the only restore the terminal will get: still given on the way out, but the
// terminal is never taken again.
bool Terminal::parent_gone() const { return parent_ != 0 && ::getppid() != parent_; }

bool Terminal::resume() {
  pc::guard::AwaitForeground(tty_.in_fd(), wake_);
  if (parent_gone()) return false;
  enter();
  return true;
}

Terminal::Event Terminal::wait(ReaderInput& input, uint64_t due_us) {
  for (;;) {
    switch (input.got()) {
      case ReaderInput::Got::Key: return Event::Key;
      case ReaderInput::Got::Click: return Event::Click;
      case ReaderInput::Got::Nothing: break;
    }
    const unsigned ev = pc::guard::TakeEvents();
    if (ev & pc::guard::kSuspend) {
      leave(TCSADRAIN);
      pc::guard::StopSelf();
      pc::guard::TakeEvents();  // the SIGCONT that woke us is handled right here
      return resume() ? Event::Redraw : Event::Lost;
    }
    if (ev & pc::guard::kContinue) {
      // Stopped from outside (SIGSTOP): the terminal may have been changed meanwhile.
      return resume() ? Event::Redraw : Event::Lost;
    }
    if (ev & pc::guard::kResize) return Event::Resized;

    // Asleep until input, a signal, the moment a lone Esc becomes the key, or the caller's.
    int timeout_ms = -1;
    if (const uint64_t deadline = std::min(input.next_deadline_us(), due_us); deadline != UINT64_MAX) {
      const uint64_t now = NowUs();
      if (now >= due_us) return Event::Due;
      timeout_ms = deadline <= now ? 0 : static_cast<int>(std::min<uint64_t>((deadline - now + 999) / 1000, INT32_MAX));
    }
    struct pollfd p[2] = {{tty_.in_fd(), POLLIN, 0}, {wake_.read_fd(), POLLIN, 0}};
    const int ready = ::poll(p, 2, timeout_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Event::Lost;
    }
    if (ready == 0) {
      input.expire(NowUs());
      continue;
    }
    if (p[1].revents & POLLIN) wake_.drain();
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL) && !(p[0].revents & POLLIN))
      return Event::Lost;
    if (!(p[0].revents & POLLIN)) continue;
    unsigned char buf[256];
    const ssize_t n = ::read(tty_.in_fd(), buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return Event::Lost;
    input.feed(buf, static_cast<size_t>(n), NowUs());
  }
}

}  // namespace picview
