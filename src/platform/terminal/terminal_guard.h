// The emergency exit: one idempotent, async-signal-safe restore of the terminal reached from
// every fatal signal, exit() and std::terminate; and the signals the main flow must act on
// (resize, suspend, continue), passed to it through a flag and a self-pipe.
#pragma once
#include <termios.h>

#include <string>

namespace pc::guard {

// Installs the handlers; wake_fd (the write end of a non-blocking pipe) gets a byte whenever
// an event for the main flow arrives.
void Install(int wake_fd);
// Puts back the dispositions found at Install.
void Uninstall();

// From now on an emergency restore writes `teardown` to fd and applies `saved`.
// The string is copied here, outside any signal handler.
void Arm(int fd, const termios& saved, const std::string& teardown);
// The terminal was given back by the normal path: nothing left to restore.
void Disarm();
// The restore itself; does nothing when disarmed or already done. Without write_sequences only
// the modes are restored (after a hang-up writes fail or block).
void EmergencyRestore(bool write_sequences);

enum Event : unsigned { kResize = 1, kSuspend = 2, kContinue = 4 };
// Events that arrived since the last call.
unsigned TakeEvents();

// Stops the process as the default SIGTSTP action would; returns after SIGCONT.
void StopSelf();

}  // namespace pc::guard
