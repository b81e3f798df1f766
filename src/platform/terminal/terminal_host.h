// Runs a program of the emulated PC on the controlling terminal.
#pragma once

namespace pc {

// Raw mode, the alternate screen, mouse reporting, the presenter and the input decoder for
// the run of `program`; on every way out the terminal is given back as it was found, and the
// final screen stays visible in the shell. Returns the exit status.
int RunOnTerminal(int (*program)());

}  // namespace pc
