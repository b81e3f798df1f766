#include "platform/terminal/terminal_session.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace pc {

uint64_t MonotonicUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<uint64_t>(ts.tv_nsec) / 1000;
}

void TerminalSession::close() {
  give_back(TCSANOW);
  // Before the pipe closes: no handler may write to it then (its number could be reused).
  if (installed_) guard::Uninstall();
  installed_ = false;
}

bool TerminalSession::open(std::string* error) {
  if (tty_.open()) return true;
  *error = tty_.in_fd() < 0 ? "no terminal" : std::string("cannot use the terminal: ") + strerror(errno);
  return false;
}

void TerminalSession::set_sequences(std::string setup, std::string teardown,
                                    std::string emergency_tail) {
  setup_ = std::move(setup);
  teardown_ = std::move(teardown);
  emergency_tail_ = std::move(emergency_tail);
  if (taken_) arm();
}

void TerminalSession::arm() { guard::Arm(tty_.out_fd(), tty_.saved(), teardown_ + emergency_tail_); }

void TerminalSession::arm_lent(const std::string& teardown) {
  guard::Arm(tty_.out_fd(), tty_.saved(), teardown);
}

bool TerminalSession::take_over() {
  if (!installed_) {
    guard::Install(wake_);
    installed_ = true;
  }
  // Armed before the terminal changes, so a signal arriving in between still restores it.
  arm();
  if (!tty_.make_raw()) {
    // make_raw put the saved modes back as far as the terminal let it: nothing to restore.
    guard::Disarm();
    taken_ = false;
    return false;
  }
  taken_ = true;
  if (!gone_) write(setup_);
  return true;
}

bool TerminalSession::give_back(int when, std::string_view bytes) {
  if (!taken_) return !gone_;
  taken_ = false;
  // Not cut short by a signal: its handler runs after, and finds the restore done.
  guard::BlockFatal(true);
  // Modes first would make the terminal echo and translate what is still on its way; the
  // sequences end our modes while the output is still ours.
  if (!gone_) write(bytes.empty() ? std::string_view(teardown_) : bytes);
  // A hung-up terminal would never drain: the modes go back at once.
  const bool modes_back = tty_.restore_modes(gone_ ? TCSANOW : when);
  // Only modes seen back disarm the guard: otherwise the way out tries them once more.
  if (modes_back) guard::Disarm();
  else gone_ = true;
  guard::BlockFatal(false);
  return !gone_;
}

void TerminalSession::abandon() {
  taken_ = false;
  guard::EmergencyRestore(false);
}

bool TerminalSession::suspend() {
  // Without a shell to go back to, a stop would only hand the terminal back in line mode.
  if (!CanSuspend()) return false;
  give_back(TCSADRAIN);
  guard::StopSelf();
  guard::TakeEvents();  // the SIGCONT that woke us is handled right here
  await_foreground();
  return true;
}

unsigned TerminalSession::wait(uint64_t deadline_us) {
  const uint64_t now = MonotonicUs();
  const int ms = deadline_us == kNever ? -1
                 : deadline_us <= now  ? 0
                                       : static_cast<int>(std::min<uint64_t>((deadline_us - now + 999) / 1000, 60'000));
  pollfd fds[2] = {{tty_.in_fd(), POLLIN, 0}, {wake_.read_fd(), POLLIN, 0}};
  const int r = poll(fds, signals_wake() ? 2 : 1, ms);
  if (r < 0) {
    if (errno == EINTR) return 0;
    gone_ = true;
    return kGone;
  }
  unsigned woke = 0;
  if (fds[0].revents & POLLIN) {
    woke |= kInput;
  } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    gone_ = true;
    woke |= kGone;
  }
  // The pipe only says a signal came; its events are taken by the caller.
  if (fds[1].revents & POLLIN) {
    wake_.drain();
    woke |= kSignal;
  }
  return woke;
}

ssize_t TerminalSession::read(uint8_t* buf, size_t n) {
  const ssize_t got = ::read(tty_.in_fd(), buf, n);
  if (got > 0) return got;
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  gone_ = true;
  return -1;
}

bool TerminalSession::write(std::string_view bytes) {
  if (gone_) return false;
  if (!tty_.write_all(bytes.data(), bytes.size())) gone_ = true;
  return !gone_;
}

}  // namespace pc
