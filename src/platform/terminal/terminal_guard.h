// The emergency exit: one idempotent, async-signal-safe restore of the terminal reached from
// every signal whose default ends the process, exit() and std::terminate; and the signals the
// main flow must act on (resize, suspend, continue), passed to it through a flag and a
// self-pipe. The magazine and the picture viewer it starts both use it.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <string>

namespace pc::guard {

// The self-pipe the handlers write a byte to whenever an event for the main flow arrives: the
// main flow polls its read end beside the terminal, then takes the events.
class WakePipe {
 public:
  WakePipe();  // non-blocking, close-on-exec; both ends -1 when it cannot be made
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  int read_fd() const { return fds_[0]; }
  int write_fd() const { return fds_[1]; }
  // Empties it: the bytes only say that something came.
  void drain() const;

 private:
  int fds_[2] = {-1, -1};
};

// Installs the handlers; they wake the main flow through `wake`, which must outlive them
// (until Uninstall).
void Install(const WakePipe& wake);
// Puts back the dispositions found at Install.
void Uninstall();

// From now on an emergency restore writes `teardown` to fd and applies `saved`.
// The string is copied here, outside any signal handler.
void Arm(int fd, const termios& saved, const std::string& teardown);
// The terminal was given back by the normal path: nothing left to restore.
void Disarm();
// The restore itself; does nothing when disarmed or already done. Without write_sequences only
// the modes are restored (after a hang-up writes fail or block). A child program holding the
// terminal is ended first (see LendTo), so the restore is the last write the terminal gets.
void EmergencyRestore(bool write_sequences);

// A child program holds the terminal from now on: an emergency restore first asks it to end
// (SIGHUP on a hang-up, else SIGTERM, with SIGCONT should it be stopped; to its whole process
// group, which the child leads), waits for it a bounded time, kills what is left of the group,
// and only then writes. Set it with the fatal
// signals blocked (BlockFatal) between fork and this call, so none can slip in between.
void LendTo(pid_t child);
// The child has ended (call with the fatal signals blocked, before reaping it): nothing to end.
void TakeBack();

// Blocks (true) or unblocks the signals whose handlers restore the terminal. Only around a
// few system calls: a real fault while blocked would end the process without a restore.
void BlockFatal(bool block);

// While one lives, the signals sent to the process (the terminating ones and the events) wait
// for the calling thread, and threads started meanwhile (a library's thread pool) begin
// without them for good. Otherwise the kernel may hand a termination to such a thread while
// the main flow, woken by the event sent after it, takes the terminal again.
class HoldSignals {
 public:
  HoldSignals();
  ~HoldSignals();
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;

 private:
  sigset_t previous_;
};

enum Event : unsigned { kResize = 1, kSuspend = 2, kContinue = 4 };
// Events that arrived since the last call.
unsigned TakeEvents();

// Stops the process as the default SIGTSTP action would, whatever SIGTSTP's disposition is
// (handled, or ignored while a child program has the terminal); returns after SIGCONT.
void StopSelf();

// True when a shell can continue the process after a stop: its parent is in the same session
// but another process group (a job-control shell). A session leader (a login's ForceCommand)
// or an orphaned group has no one to go back to: the kernel would discard the stop and leave
// the terminal in line mode.
bool CanBeSuspended();

// Resumed in the background (bg), touching the terminal would stop us again: waits, woken by
// the signals' pipe or once a second, until our process group is the terminal's foreground
// again, or the terminal is gone. Events meanwhile are dropped: the caller takes the terminal
// afresh anyway.
void AwaitForeground(int tty_fd, const WakePipe& wake);

}  // namespace pc::guard
