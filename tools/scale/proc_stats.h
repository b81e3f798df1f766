// What /proc says about a running process: the CPU time it has used and its memory.
#pragma once
#include <sys/types.h>

#include <cstdint>

namespace scale {

// CPU time (user + system) in nanoseconds: the scheduler's own account where the kernel
// keeps one, else the clock-tick counts of /proc/<pid>/stat. -1 when the process is gone.
int64_t CpuNs(pid_t pid);

struct Memory {
  long hwm_kib = 0;       // VmHWM: peak resident set
  long rss_kib = 0;       // VmRSS
  long anon_kib = 0;      // RssAnon: heap, stacks, written data
  long file_kib = 0;      // RssFile: program and libraries, shared between instances
  long pss_kib = 0;       // proportional share: what one more instance really costs
  long private_kib = 0;   // Private_Clean + Private_Dirty
};
bool ReadMemory(pid_t pid, Memory& m);

// Wake-ups the process asked for (voluntary context switches).
long VoluntarySwitches(pid_t pid);

}  // namespace scale
