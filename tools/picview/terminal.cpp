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

namespace picview {
namespace {

// The alternate screen with the cursor hidden, and clicks reported; the cursor's shape is
// left as the magazine set it.
constexpr pc::TerminalModes kModes{.alt_screen = true, .mouse = true, .mouse_motion = false,
                                   .dos_cursor = false};
constexpr std::string_view kKittyDelete = "\x1b_Ga=d\x1b\\";

}  // namespace

bool Terminal::open(std::string* error) {
  // First, while errno still tells why the pipe could not be made.
  if (!session_.signals_wake()) {
    *error = std::string("cannot wait for input: ") + std::strerror(errno);
    return false;
  }
  if (!session_.open(error)) {
    if (*error == "no terminal") *error = "no terminal to show the picture on";
    return false;
  }
  return true;
}

void Terminal::set_sequences() {
  std::string teardown = kitty_ ? std::string(kKittyDelete) : std::string();
  teardown += pc::TeardownSequence(kModes);
  session_.set_sequences(pc::SetupSequence(kModes), teardown);
}

bool Terminal::take_over() {
  parent_ = ::getppid();
  set_sequences();
  return session_.take_over();
}

void Terminal::give_back() {
  if (!session_.taken()) return;
  // Mouse reporting off first, then whatever is still on its way (a click's release, the
  // rest of a key's sequence) is dropped rather than left for the next program to read.
  write(pc::MouseOffSequence());
  struct pollfd p {input_fd(), POLLIN, 0};
  for (int round = 0; round < 10 && ::poll(&p, 1, 30) > 0 && (p.revents & POLLIN); ++round) {
    char junk[256];
    if (::read(input_fd(), junk, sizeof junk) <= 0) break;
  }
  ::tcflush(input_fd(), TCIFLUSH);
  // Handed the alternate screen by the magazine, which takes it again at once: it stays,
  // black, so the reader's screen and theme never show in between. Otherwise, everything back.
  const char* handover = std::getenv(pc::kHandOverVariable);
  if (!handover || std::strcmp(handover, pc::kHandOverBlack) != 0) {
    session_.give_back(TCSADRAIN);
    return;
  }
  std::string t = kitty_ ? std::string(kKittyDelete) : std::string();
  t += pc::HandOverSequence(kModes);
  session_.give_back(TCSADRAIN, t);
}

void Terminal::size(int* cols, int* rows, int* px_w, int* px_h) const {
  session_.size(*cols, *rows);
  session_.tty().pixels(*px_w, *px_h);
}

void Terminal::hold_resizes(bool on) {
  sigset_t winch;
  sigemptyset(&winch);
  sigaddset(&winch, SIGWINCH);
  ::pthread_sigmask(on ? SIG_BLOCK : SIG_UNBLOCK, &winch, nullptr);
}

void Terminal::set_kitty_images(bool on) {
  kitty_ = on;
  set_sequences();
}

// The program that started us waits for us to end before it restores the terminal itself, so
// our restore can never land after its own. Once it is gone (killed outright, which it cannot
// act on), ours is the only restore the terminal will get: still given on the way out, but the
// terminal is never taken again.
bool Terminal::parent_gone() const { return parent_ != 0 && ::getppid() != parent_; }

bool Terminal::resume() {
  session_.await_foreground();
  if (parent_gone()) return false;
  return session_.take_over();
}

Terminal::Event Terminal::wait(ReaderInput& input, uint64_t due_us) {
  for (;;) {
    switch (input.got()) {
      case ReaderInput::Got::Key: return Event::Key;
      case ReaderInput::Got::Click: return Event::Click;
      case ReaderInput::Got::Nothing: break;
    }
    const unsigned ev = session_.take_events();
    if (ev & pc::guard::kSuspend) {
      // Where no shell could continue us, the key does nothing (the terminal stays ours).
      if (!session_.suspend()) continue;
      return resume() ? Event::Redraw : Event::Lost;
    }
    if (ev & pc::guard::kContinue) {
      // Stopped from outside (SIGSTOP): the terminal may have been changed meanwhile.
      return resume() ? Event::Redraw : Event::Lost;
    }
    if (ev & pc::guard::kResize) return Event::Resized;

    // Asleep until input, a signal, the moment a lone Esc becomes the key, or the caller's.
    const uint64_t deadline = std::min(input.next_deadline_us(), due_us);
    if (due_us != UINT64_MAX && NowUs() >= due_us) return Event::Due;
    const unsigned woke = session_.wait(deadline);
    if (woke & pc::TerminalSession::kGone) return Event::Lost;
    if (!(woke & pc::TerminalSession::kInput)) {
      input.expire(NowUs());
      continue;
    }
    unsigned char buf[256];
    const ssize_t n = session_.read(buf, sizeof buf);
    if (n < 0) return Event::Lost;
    if (n > 0) input.feed(buf, static_cast<size_t>(n), NowUs());
  }
}

}  // namespace picview
