// Running another program, and the free-memory queries.
#pragma once
#include <cstdint>

namespace dos {

inline constexpr int P_WAIT = 0;
inline constexpr int P_NOWAIT = 1;
inline constexpr int P_OVERLAY = 2;

// Most arguments spawnl passes, the program's name included; more cannot be built into the
// argument block and the call returns -1.
inline constexpr int kSpawnMaxArgs = 32;

// Runs the program file `path` (looked up in the current directory only when it is a bare
// name) with the given arguments, the first being the program's name, ended by a null
// pointer, and the magazine's environment. Only P_WAIT is supported: it waits for the program
// and returns its exit status, or -1 when it cannot be run. A program killed by a signal
// returns 128 + the signal number. Any other mode returns -1.
int spawnl(int mode, const char* path, const char* arg0, ...);

// Free memory. There is one heap here, so both measure what the machine could still give:
// farcoreleft is the kernel's available-memory estimate clamped to 32 bits; coreleft is what
// a 64 KiB near heap of which the magazine uses nothing would have free, that is the same
// figure clamped to 16 bits.
uint32_t farcoreleft();
uint16_t coreleft();

}  // namespace dos
