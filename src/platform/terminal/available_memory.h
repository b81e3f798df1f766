// The memory of the machine the terminal host runs on, as the PC's loader reports it free
// (TerminalHost::free_memory_bytes).
#pragma once
#include <cstdint>

namespace pc {

// The kernel's estimate of memory available to a new program (MemAvailable, else the free
// physical pages), clamped to 32 bits.
uint32_t AvailableMemoryBytes();

}  // namespace pc
