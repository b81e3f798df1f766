// Running another program, and the free-memory queries.
#pragma once
#include <cstdint>

namespace dos {

inline constexpr int P_WAIT = 0;

// Runs the program file `path` (looked up in the current directory only when it is a bare
// name) with the given arguments, the first being the program's name, ended by a null
// pointer. Waits for it and returns its exit status, or -1 when it cannot be run.
int spawnl(int mode, const char* path, const char* arg0, ...);

uint32_t farcoreleft();
uint16_t coreleft();

}  // namespace dos
