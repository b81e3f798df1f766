// The terminal host's way to run a program: a child process that has the terminal for its run,
// waited for, with the guard told who holds the terminal meanwhile.
#pragma once
#include "platform/host.h"  // kCannotRun, kSignalStatusBase

namespace pc {

// Whoever holds the terminal: lends it to the child in the state such programs expect (cooked
// modes, mouse reporting off, cursor shown) and takes it back, repainting, once it has ended.
// Neither may throw: the child must always be waited for.
class TerminalLender {
 public:
  virtual void lend() = 0;
  virtual void take_back() = 0;

 protected:
  ~TerminalLender() = default;
};

// Runs the program file `path` (a path without a slash is in the current directory; the
// command path is never searched) with `argv` (argv[0] set, ended by a null pointer) and the
// process's environment, and waits for it to end. Returns the exit status (0..255),
// kSignalStatusBase + the signal number when a signal killed it, or kCannotRun when it cannot
// be run: missing, not a regular file, without execute permission, or refused by the system's
// loader. The terminal is lent only to a runnable file, so only a refusal at that last step
// lends it for nothing.
int RunChildProgram(const char* path, const char* const argv[], TerminalLender& terminal);

}  // namespace pc
