/*
 * Reads the kernel's MemAvailable line from /proc/meminfo, else free physical pages times page
 * size, and caps the byte count at 32 bits.
 */
#include "platform/terminal/available_memory.h"

#include <unistd.h>

#include <cstdio>

namespace pc {

uint32_t AvailableMemoryBytes() {
  uint64_t bytes = 0;
  bool found = false;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
      // The field is in kB, so 2048 kB gives 2097152 bytes.
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        bytes = static_cast<uint64_t>(kb) * 1024;
        found = true;
        break;
      }
    }
    std::fclose(f);
  }
  if (!found) {
    const long pages = ::sysconf(_SC_AVPHYS_PAGES), page = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0) bytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page);
  }
  // Above the 32-bit range the result saturates rather than wrapping.
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

}  // namespace pc
