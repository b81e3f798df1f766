// Running another program and waiting for it, as a DOS loader does, and the memory figures
// it would report. The host runs the program and knows the memory (see Host).
#pragma once
#include <cstdint>

#include "platform/host.h"  // kCannotRun, kSignalStatusBase

namespace pc {

// Runs the program file `path` with the argument vector `argv` (argv[0] the program's name,
// ended by a null pointer) and waits for it to end. A path without a slash names a file in the
// current directory: the command path is never searched. Returns the exit status (0..255),
// kSignalStatusBase + the signal number when a signal killed it, or kCannotRun when it cannot
// be run: no path or program name, or the host cannot run it.
int run_program(const char* path, const char* const argv[]);

// Bytes of memory a newly started program could have now, as the host tells it
// (Host::free_memory_bytes).
uint32_t free_memory_bytes();

}  // namespace pc
