/*
 * Reads a process's CPU time, memory figures and voluntary context switches from its /proc text
 * files with stdio. Each reader returns -1 for a file it cannot open or a field it cannot find.
 */
#include "proc_stats.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace scale {
namespace {

// The value of "Key:   123 kB" lines of a /proc file, in KiB; -1 when missing.
long FieldKib(const char* path, const char* key) {
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  char line[256];
  long v = -1;
  const size_t n = strlen(key);
  while (fgets(line, sizeof line, f))
    if (strncmp(line, key, n) == 0 && line[n] == ':') {
      // If no number follows the colon, v stays -1.
      sscanf(line + n + 1, "%ld", &v);
      break;
    }
  fclose(f);
  return v;
}

}  // namespace

int64_t CpuNs(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/schedstat", static_cast<int>(pid));
  if (FILE* f = fopen(path, "r")) {
    unsigned long long ns = 0;
    const int got = fscanf(f, "%llu", &ns);
    fclose(f);
    // A zero count is treated as no account, so the tick counts of /proc/<pid>/stat are used
    // instead.
    if (got == 1 && ns > 0) return static_cast<int64_t>(ns);
  }
  snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  char buf[1024];
  const size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  // Fields after the command name, which may hold spaces: state is field 3, utime 14.
  const char* p = strrchr(buf, ')');
  if (!p) return -1;
  unsigned long utime = 0, stime = 0;
  // p + 2 skips ") "; the state and ten more fields are skipped to reach utime and stime.
  if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2)
    return -1;
  // With 100 ticks per second, each tick is 10,000,000 ns.
  return static_cast<int64_t>((utime + stime) * (1'000'000'000 / sysconf(_SC_CLK_TCK)));
}

bool ReadMemory(pid_t pid, Memory& m) {
  char status[64], rollup[64];
  snprintf(status, sizeof status, "/proc/%d/status", static_cast<int>(pid));
  snprintf(rollup, sizeof rollup, "/proc/%d/smaps_rollup", static_cast<int>(pid));
  m.hwm_kib = FieldKib(status, "VmHWM");
  m.rss_kib = FieldKib(status, "VmRSS");
  m.anon_kib = FieldKib(status, "RssAnon");
  m.file_kib = FieldKib(status, "RssFile");
  m.pss_kib = FieldKib(rollup, "Pss");
  // Each missing field adds -1, so this sum can be negative.
  m.private_kib = FieldKib(rollup, "Private_Clean") + FieldKib(rollup, "Private_Dirty");
  // Success depends on VmHWM alone.
  return m.hwm_kib >= 0;
}

long VoluntarySwitches(pid_t pid) {
  char status[64];
  snprintf(status, sizeof status, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = fopen(status, "r");
  if (!f) return -1;
  char line[256];
  long v = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "voluntary_ctxt_switches: %ld", &v) == 1) break;
  fclose(f);
  return v;
}

}  // namespace scale
