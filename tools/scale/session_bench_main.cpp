// One magazine on a pseudo-terminal, measured from outside as a reader meets it: start-up to
// the greeting, key-to-screen latency, the CPU it burns while waiting in the main menu, the
// article reader and the art prompt, and its peak memory after a full session.
//   dh_session_bench [--quick] [--idle-seconds S] [--keys K] [--starts R]
//                    [--program PATH] [--issue DIR]
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "magazine_pty.h"
#include "proc_stats.h"
#include "reading_script.h"

namespace {

using scale::MagazinePty;
using scale::Step;

struct Config {
  double idle_s = 60;
  int keys = 400;
  int starts = 40;
  scale::RunOptions run;
};

void PrintLatency(const char* place, const std::vector<double>& ms) {
  printf("  %-28s %4zu keys   median %6.3f ms   p99 %6.3f ms   max %6.3f ms\n", place,
         ms.size(), scale::Percentile(ms, 50), scale::Percentile(ms, 99),
         scale::Percentile(ms, 100));
}

double Load1() {
  double l = 0;
  if (FILE* f = fopen("/proc/loadavg", "r")) {
    if (fscanf(f, "%lf", &l) != 1) l = 0;
    fclose(f);
  }
  return l;
}

// Start-up: from just before the fork to the arrival of the greeting's prompt.
std::vector<double> StartupTimes(const Config& c) {
  std::vector<double> ms;
  for (int i = 0; i < c.starts; ++i) {
    MagazinePty m;
    m.watch("Choice:");
    if (!m.start(c.run)) break;
    // Polls in 1 ms pumps for at most 5 s (5'000'000'000 ns) after the start. A run that ends or
    // never shows "Choice:" adds no sample, so the list can hold fewer than c.starts times, and a
    // failed start stops the loop early.
    while (!m.watched_ns() && !m.ended() && scale::NowNs() - m.start_ns() < 5'000'000'000ull)
      m.pump_for(1);
    if (m.watched_ns()) ms.push_back(static_cast<double>(m.watched_ns() - m.start_ns()) / 1e6);
    // Answers the greeting so the program can end on its own before finish() is called with its
    // limit of 2000.
    m.send("n");
    m.finish(2000);
  }
  return ms;
}

// CPU used while nobody types, after a moment to settle.
void IdleCpu(MagazinePty& m, const char* place, double seconds, double& worst) {
  // The first 500 of pumping lets output from the previous keys drain, and it lies outside the
  // measured window.
  m.pump_for(500);
  const int64_t cpu0 = scale::CpuNs(m.pid());
  const long wake0 = scale::VoluntarySwitches(m.pid());
  const uint64_t frames0 = m.frames(), bytes0 = m.bytes_read();
  const uint64_t t0 = scale::NowNs();
  m.pump_for(static_cast<int>(seconds * 1000));
  const double wall = static_cast<double>(scale::NowNs() - t0) / 1e9;
  const double cpu = static_cast<double>(scale::CpuNs(m.pid()) - cpu0) / 1e9;
  const long wakes = scale::VoluntarySwitches(m.pid()) - wake0;
  // Scales the CPU to a 60 s window. For example, 0.005 s of CPU in 5 s of wall time gives 0.06 s
  // per 60 s, which is 0.1% of a core. worst keeps the highest value across the three places.
  const double per60 = cpu * 60 / wall;
  if (per60 > worst) worst = per60;
  printf("  %-28s %.4f s CPU in %.1f s = %.4f%% of a core (%.4f s per 60 s); %.1f wake-ups/s, "
         "%.1f frames/s, %.0f bytes/s\n",
         place, cpu, wall, 100 * cpu / wall, per60, wakes / wall,
         static_cast<double>(m.frames() - frames0) / wall,
         static_cast<double>(m.bytes_read() - bytes0) / wall);
}

// Keys that each change the screen, alternating so that every one of them does.
std::vector<Step> Alternating(std::string_view a, std::string_view b, int n) {
  std::vector<Step> steps;
  // Even steps send a and odd steps send b, so n = 4 gives a, b, a, b and the view returns to
  // where it began after each pair.
  for (int i = 0; i < n; ++i) steps.push_back(Step{i % 2 ? b : a, {}, {}, 0, true});
  return steps;
}

// Without lat, RunAlone is given nullptr and the caller keeps no latencies, as for the navigation
// steps.
bool Run(MagazinePty& m, const std::vector<Step>& steps, std::vector<double>* lat = nullptr) {
  return scale::RunAlone(m, steps, lat);
}

// The steps run in a fixed order, because each Run expects the screen the previous one left. Any
// failed step returns 1 at once, which leaves the out-parameters at whatever was set so far.
int Session(const Config& c, double& worst_idle, double& worst_p99, long& hwm_kib) {
  MagazinePty m;
  if (!m.start(c.run) || !Run(m, scale::kToMainMenu)) return 1;

  printf("\nIdle CPU (target: under 0.06 s per 60 s, 0.1%% of a core)\n");
  IdleCpu(m, "main menu", c.idle_s, worst_idle);
  std::vector<double> menu_lat, reader_lat, session_lat;
  if (!Run(m, Alternating(scale::kDown, scale::kUp, c.keys), &menu_lat)) return 1;

  // The string after each key is the text the step expects on screen.
  if (!Run(m, {{scale::kRight, "A Feature VGA"}, {scale::kEnter, "The DUSKHARBOR Crew"}}))
    return 1;
  IdleCpu(m, "article reader", c.idle_s, worst_idle);
  if (!Run(m, Alternating(scale::kDown, scale::kUp, c.keys), &reader_lat)) return 1;

  if (!Run(m, {{scale::kEsc, "A Feature VGA", "The DUSKHARBOR Crew"},
               {scale::kRight, "The Lighthouse"},
               {scale::kEnter, "PRESS A KEY"}}))
    return 1;
  IdleCpu(m, "art prompt", c.idle_s, worst_idle);
  if (!Run(m, {{" ", "The Lighthouse", "PRESS A KEY"}, {scale::kRight, "About the Magazine"}}))
    return 1;

  // A whole reading round, for the mix of keys a reader types.
  if (!Run(m, scale::kReadingSession, &session_lat)) return 1;

  printf("\nKey to screen: from the key's write to the end of the frame it causes "
         "(target p99 under 2 ms; load average now %.2f)\n", Load1());
  PrintLatency("main menu Up/Down", menu_lat);
  PrintLatency("reader Up/Down", reader_lat);
  PrintLatency("reading round (all keys)", session_lat);
  // The three lists are merged, so the overall p99 weighs every key the same whatever place it
  // came from.
  std::vector<double> all = menu_lat;
  all.insert(all.end(), reader_lat.begin(), reader_lat.end());
  all.insert(all.end(), session_lat.begin(), session_lat.end());
  PrintLatency("all", all);
  worst_p99 = scale::Percentile(all, 99);

  // Memory is read while the magazine is still running, before the farewell steps.
  scale::Memory mem;
  scale::ReadMemory(m.pid(), mem);
  hwm_kib = mem.hwm_kib;
  printf("\nMemory after a full session (target: resident under 4 MiB)\n");
  printf("  VmHWM %ld KiB, VmRSS %ld KiB = %ld KiB anonymous + %ld KiB file-backed "
         "(program and shared libraries); proportional share %ld KiB, private %ld KiB\n",
         mem.hwm_kib, mem.rss_kib, mem.anon_kib, mem.file_kib, mem.pss_kib, mem.private_kib);

  if (!Run(m, scale::kToFarewell)) return 1;
  const int st = m.finish(3000);
  // Only a normal exit with status 0 counts as success, so a crash or a timeout fails the session.
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
    fprintf(stderr, "the magazine did not end with status 0\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Config c;
  c.run = scale::BundledIssueRun();
  // Any option that needs a value but comes last, and any unknown word, falls through to the usage
  // message and exit status 2. --quick only sets the three counts, so later numeric options still
  // override it.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--quick") {
      c.idle_s = 5;
      c.keys = 100;
      c.starts = 15;
    } else if (a == "--idle-seconds" && more) {
      c.idle_s = atof(argv[++i]);
    } else if (a == "--keys" && more) {
      c.keys = atoi(argv[++i]);
    } else if (a == "--starts" && more) {
      c.starts = atoi(argv[++i]);
    } else if (a == "--program" && more) {
      c.run.program = argv[++i];
    } else if (a == "--issue" && more) {
      c.run.dir = argv[++i];
    } else {
      fprintf(stderr, "usage: %s [--quick] [--idle-seconds S] [--keys K] [--starts R] "
                      "[--program PATH] [--issue DIR]\n", argv[0]);
      return 2;
    }
  }
  // A write to a pipe whose reader has gone now returns an error instead of ending the benchmark
  // through the default SIGPIPE action.
  signal(SIGPIPE, SIG_IGN);
  printf("Session benchmark: %s in %s, 80x25 pty, TERM=xterm-256color; load average %.2f on "
         "%ld cores\n", c.run.program.c_str(), c.run.dir.c_str(), Load1(),
         sysconf(_SC_NPROCESSORS_ONLN));

  const std::vector<double> starts = StartupTimes(c);
  printf("\nStart-up to the greeting (fork+exec to \"Choice:\" on the pty; target under 10 ms)\n");
  printf("  %zu starts   min %.2f ms   median %.2f ms   p90 %.2f ms   max %.2f ms\n",
         starts.size(), scale::Percentile(starts, 0), scale::Percentile(starts, 50),
         scale::Percentile(starts, 90), scale::Percentile(starts, 100));
  // The start-up results show before the session, which takes three idle waits of idle_s seconds
  // plus the key runs.
  fflush(stdout);

  double worst_idle = 0, worst_p99 = 0;
  long hwm = 0;
  if (Session(c, worst_idle, worst_p99, hwm) != 0) {
    fprintf(stderr, "session failed\n");
    return 1;
  }
  // The summary repeats the start-up median and the worst values that Session recorded, and it
  // converts VmHWM from KiB to MiB.
  printf("\nAgainst the targets: start-up median %.2f ms (10 ms); idle CPU worst %.4f s per "
         "60 s (0.06 s); latency p99 %.3f ms (2 ms); VmHWM %.2f MiB (4 MiB)\n",
         scale::Percentile(starts, 50), worst_idle, worst_p99, hwm / 1024.0);
  return 0;
}
