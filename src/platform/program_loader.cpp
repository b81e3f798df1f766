#include "platform/program_loader.h"

#include <unistd.h>

#include <cstdio>

#include "platform/machine.h"

namespace pc {

int run_program(const char* path, const char* const argv[]) {
  if (!path || !*path || !argv || !argv[0]) return kCannotRun;
  return machine().host().run_program(path, argv);
}

uint32_t free_memory_bytes() {
  uint64_t bytes = 0;
  bool found = false;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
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
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

}  // namespace pc
