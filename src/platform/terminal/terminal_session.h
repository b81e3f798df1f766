// One program's hold on the terminal, whoever runs it (the magazine's host, the picture
// viewer): take-over, give-back, suspend and resume, and the wait on the terminal and the
// signals' pipe. The guarantees are the same for both:
// - from the moment the take-over begins until the terminal is back, every way out (a fatal
//   signal, exit(), std::terminate) restores it, through the guard;
// - a give-back, once begun, is finished before a fatal signal is acted on, and the guard stays
//   armed until the saved modes are back, so if they did not take, the way out tries again;
// - given back twice is given back once; a terminal that went away gets no more writes.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/terminal_guard.h"
#include "platform/terminal/tty.h"

namespace pc {

// The monotonic clock the session's deadlines are on, in microseconds.
uint64_t MonotonicUs();

class TerminalSession {
 public:
  static constexpr uint64_t kNever = UINT64_MAX;

  TerminalSession() = default;
  ~TerminalSession() { close(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // The terminal: standard input and output when both are one, else /dev/tty; its modes saved.
  // False with the reason in *error ("no terminal", or why it cannot be used).
  bool open(std::string* error);
  // Whether signals can wake wait(): false when the pipe could not be made (then only input
  // and deadlines do; errno after construction says why).
  bool signals_wake() const { return wake_.read_fd() >= 0; }

  // What the take-over sends, what the give-back sends, and what an emergency restore sends
  // after the give-back's bytes (what the normal way out does apart, such as a window size it
  // waits for). While taken, a change re-arms the guard at once.
  void set_sequences(std::string setup, std::string teardown, std::string emergency_tail = {});
  const std::string& teardown() const { return teardown_; }

  // Takes the terminal, in this order: the guard's handlers (the first time), the guard armed
  // (so a signal from here on restores), raw mode, the set-up bytes. Also to take it again
  // after a stop, where someone may have changed it. False when the terminal refused raw mode:
  // nothing was sent, the guard is disarmed, the modes are as they were.
  bool take_over();

  // Gives the terminal back, in this order: the fatal signals held; `bytes` (the teardown when
  // empty) unless the terminal is gone; the saved modes, after the output drained when `when`
  // is TCSADRAIN (at once when gone); the guard disarmed, but only once the modes took; the
  // signals let in, finding the restore done. Does nothing when not taken. False when the
  // terminal is gone.
  bool give_back(int when = TCSADRAIN, std::string_view bytes = {});
  bool taken() const { return taken_; }

  // The end of the session: the terminal given back if it is still taken (at once), and the
  // signals' dispositions put back. Safe to run twice.
  void close();

  // Whether a stop can be continued by someone (see guard::CanBeSuspended).
  static bool CanSuspend() { return guard::CanBeSuspended(); }
  // Ctrl+Z: gives the terminal back (if the caller has not), stops as SIGTSTP would, and once
  // continued, returns when the process is in the terminal's foreground again; the caller
  // takes it over again. False, and nothing done, where no shell could continue the process.
  bool suspend();
  // Continued after a stop from outside (SIGSTOP): returns once in the foreground again.
  void await_foreground() { guard::AwaitForeground(tty_.in_fd(), wake_); }

  // What wait() found; a bit set each.
  enum Woke : unsigned { kInput = 1, kSignal = 2, kGone = 4 };
  // Sleeps until the terminal has input, a signal came (its events are then for TakeEvents),
  // or deadline_us on MonotonicUs() passed; 0 on the deadline or an interruption.
  unsigned wait(uint64_t deadline_us);
  // One read of what the terminal has: the bytes read, 0 when none after all (interrupted),
  // -1 when it hung up (readable yet nothing to read: EIO, ENXIO, end of file).
  ssize_t read(uint8_t* buf, size_t n);
  // The signals' events since the last call (guard::Event bits).
  unsigned take_events() { return guard::TakeEvents(); }

  // Complete writes; false (and the terminal counted gone) when it is gone.
  bool write(std::string_view bytes);
  // The terminal went away (a hang-up, a failed write, raw mode refused later): nothing more
  // is written to it, and a give-back only puts the modes back.
  void mark_gone() { gone_ = true; }
  bool gone() const { return gone_; }
  // Given up on: only the modes back, through the guard, without a write.
  void abandon();

  // While the terminal is lent to a child program: an emergency restore sends `teardown`.
  void arm_lent(const std::string& teardown);

  Tty& tty() { return tty_; }
  const Tty& tty() const { return tty_; }
  int in_fd() const { return tty_.in_fd(); }
  int out_fd() const { return tty_.out_fd(); }
  const guard::WakePipe& wake() const { return wake_; }
  void size(int& cols, int& rows) const { tty_.size(cols, rows); }

 private:
  void arm();

  Tty tty_;
  guard::WakePipe wake_;
  std::string setup_, teardown_, emergency_tail_;
  bool installed_ = false;  // the guard's handlers are ours
  bool taken_ = false;      // the terminal is in our modes
  bool gone_ = false;
};

}  // namespace pc
