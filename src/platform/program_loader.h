// Running another program on the machine's terminal and waiting for it, and the memory
// figures a DOS loader would report.
#pragma once
#include <cstdint>

namespace pc {

// What run_program returns when the program cannot be run at all.
inline constexpr int kCannotRun = -1;
// Added to the signal number when the program was killed by a signal, as shells report it;
// never -1, so a caller that only looks for kCannotRun treats it as an ended program.
inline constexpr int kSignalStatusBase = 128;

// Runs the program file `path` with the argument vector `argv` (argv[0] the program's name,
// ended by a null pointer) and the process's environment, and waits for it to end.
// A path without a slash names a file in the current directory: the command path is never
// searched. The host's terminal is handed to the program for the run and reclaimed after.
// Returns the exit status (0..255), kSignalStatusBase + the signal number when a signal
// killed it, or kCannotRun when it cannot be run: missing, not a regular file, without
// execute permission, or refused by the system's loader. Nothing is handed over then unless
// the system refused only at the last step.
int run_program(const char* path, const char* const argv[]);

// Bytes of memory a newly started program could have now: the kernel's estimate of
// available memory, clamped to 32 bits.
uint32_t free_memory_bytes();

}  // namespace pc
