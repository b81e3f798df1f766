// The scale test: N magazines on pseudo-terminals of this machine, a share of them reading
// (menus, the long article scrolled, an art ad) while the rest wait in the main menu. For each
// N it prints the key-to-screen latency of the readers, the CPU the waiting ones burn and the
// memory of an instance, and stops at the first N whose 99th percentile passes the limit.
//   dh_scale [--n 1,2,4,...] [--active-share F] [--seconds S] [--think MIN:MAX]
//            [--limit-ms L] [--budget-s B] [--nice K] [--program PATH] [--issue DIR]
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "magazine_pty.h"
#include "proc_stats.h"
#include "reading_script.h"

namespace {

constexpr uint64_t kMs = 1'000'000;

struct Config {
  std::vector<int> ns = {1, 2, 4, 8, 16, 32, 64, 96, 128, 192, 256};
  double active_share = 0.25;
  double seconds = 12;
  int think_min = 150, think_max = 450;
  double limit_ms = 10;
  double budget_s = 180;
  int nice = 10;
  scale::RunOptions run;
};

struct Instance {
  scale::MagazinePty pty;
  std::unique_ptr<scale::Reader> reader;
  bool active = false;
  int64_t cpu0 = 0;
};

double Load1() {
  double l = 0;
  if (FILE* f = fopen("/proc/loadavg", "r")) {
    if (fscanf(f, "%lf", &l) != 1) l = 0;
    fclose(f);
  }
  return l;
}

double SelfCpuS() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Reads every magazine that has output and moves every reader on, until `until_ns` or until
// `stop` says so. False when a reader failed.
template <typename Stop>
bool Drive(std::vector<std::unique_ptr<Instance>>& all, uint64_t until_ns, Stop stop) {
  std::vector<pollfd> fds(all.size());
  for (;;) {
    uint64_t now = scale::NowNs();
    uint64_t wake = until_ns;
    for (auto& in : all) {
      if (!in->reader->finished()) {
        in->reader->tick(now);
        if (in->reader->failed()) {
          fprintf(stderr, "magazine %d: %s\n%s\n", static_cast<int>(in->pty.pid()),
                  in->reader->failure(), in->pty.screen_text().c_str());
          return false;
        }
        if (!in->reader->finished()) wake = std::min(wake, in->reader->next_tick_ns());
      }
    }
    if (stop() || now >= until_ns) return true;
    for (size_t i = 0; i < all.size(); ++i) fds[i] = {all[i]->pty.fd(), POLLIN, 0};
    const int ms = wake > now ? static_cast<int>((wake - now + kMs - 1) / kMs) : 0;
    if (poll(fds.data(), fds.size(), ms) > 0)
      for (size_t i = 0; i < all.size(); ++i)
        if (fds[i].revents) all[i]->pty.pump_available();
  }
}

struct Row {
  int n = 0, active = 0;
  size_t keys = 0;
  double median = 0, p99 = 0, max = 0;
  double idle_cpu_per60 = 0;  // all idle instances together
  double rss_mib = 0, pss_mib = 0, hwm_mib = 0;
  double load = 0, driver_cpu = 0, setup_s = 0;
  bool ok = false;
};

Row RunStep(const Config& c, int n) {
  Row row;
  row.n = n;
  row.active = std::max(1, static_cast<int>(n * c.active_share + 0.5));
  std::vector<std::unique_ptr<Instance>> all;
  const uint64_t t_setup = scale::NowNs();
  for (int i = 0; i < n; ++i) {
    auto in = std::make_unique<Instance>();
    if (!in->pty.start(c.run)) return row;
    in->reader = std::make_unique<scale::Reader>(in->pty, 1234u + static_cast<unsigned>(i),
                                                 c.think_min, c.think_max);
    in->reader->run(&scale::kToMainMenu, false);
    in->active = i < row.active;
    all.push_back(std::move(in));
  }
  auto all_ready = [&] {
    for (auto& in : all)
      if (!in->reader->finished()) return false;
    return true;
  };
  if (!Drive(all, scale::NowNs() + 90'000 * kMs, all_ready) || !all_ready()) {
    fprintf(stderr, "N=%d: not every magazine reached the main menu\n", n);
    return row;
  }
  row.setup_s = static_cast<double>(scale::NowNs() - t_setup) / 1e9;

  // Readers start, with a second to get going before anything counts.
  for (auto& in : all)
    if (in->active) in->reader->run(&scale::kReadingSession, true);
  if (!Drive(all, scale::NowNs() + 1000 * kMs, [] { return false; })) return row;

  for (auto& in : all) {
    in->reader->latencies_ms.clear();
    if (!in->active) in->cpu0 = scale::CpuNs(in->pty.pid());
  }
  const double self0 = SelfCpuS();
  const uint64_t t0 = scale::NowNs();
  if (!Drive(all, t0 + static_cast<uint64_t>(c.seconds * 1000) * kMs, [] { return false; }))
    return row;
  const double wall = static_cast<double>(scale::NowNs() - t0) / 1e9;
  row.driver_cpu = (SelfCpuS() - self0) / wall;

  std::vector<double> lat;
  double idle_cpu = 0;
  for (auto& in : all) {
    if (in->active)
      lat.insert(lat.end(), in->reader->latencies_ms.begin(), in->reader->latencies_ms.end());
    else
      idle_cpu += static_cast<double>(scale::CpuNs(in->pty.pid()) - in->cpu0) / 1e9;
    scale::Memory m;
    scale::ReadMemory(in->pty.pid(), m);
    row.rss_mib += m.rss_kib / 1024.0 / n;
    row.pss_mib += m.pss_kib / 1024.0 / n;
    row.hwm_mib += m.hwm_kib / 1024.0 / n;
  }
  row.keys = lat.size();
  row.median = scale::Percentile(lat, 50);
  row.p99 = scale::Percentile(lat, 99);
  row.max = scale::Percentile(lat, 100);
  row.idle_cpu_per60 = idle_cpu * 60 / wall;
  row.load = Load1();
  row.ok = true;
  return row;
}

void PrintRow(const Row& r) {
  if (!r.ok) {
    printf("%5d  (failed)\n", r.n);
    return;
  }
  const int idle = r.n - r.active;
  printf("%5d %6d %6zu %8.3f %8.3f %8.2f %10.4f %10.4f %7.2f %7.2f %7.2f %6.2f %6.1f%% %6.1f\n",
         r.n, r.active, r.keys, r.median, r.p99, r.max, r.idle_cpu_per60,
         idle ? r.idle_cpu_per60 / idle : 0.0, r.hwm_mib, r.rss_mib, r.pss_mib, r.load,
         100 * r.driver_cpu, r.setup_s);
  fflush(stdout);
}

std::vector<int> ParseList(const char* s) {
  std::vector<int> v;
  for (const char* p = s; *p;) {
    v.push_back(atoi(p));
    p = strchr(p, ',');
    if (!p) break;
    ++p;
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Config c;
  c.run = scale::BundledIssueRun();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--n" && more) c.ns = ParseList(argv[++i]);
    else if (a == "--active-share" && more) c.active_share = atof(argv[++i]);
    else if (a == "--seconds" && more) c.seconds = atof(argv[++i]);
    else if (a == "--think" && more) sscanf(argv[++i], "%d:%d", &c.think_min, &c.think_max);
    else if (a == "--limit-ms" && more) c.limit_ms = atof(argv[++i]);
    else if (a == "--budget-s" && more) c.budget_s = atof(argv[++i]);
    else if (a == "--nice" && more) c.nice = atoi(argv[++i]);
    else if (a == "--program" && more) c.run.program = argv[++i];
    else if (a == "--issue" && more) c.run.dir = argv[++i];
    else {
      fprintf(stderr, "usage: %s [--n 1,2,4,...] [--active-share F] [--seconds S] "
                      "[--think MIN:MAX] [--limit-ms L] [--budget-s B] [--nice K] "
                      "[--program PATH] [--issue DIR]\n", argv[0]);
      return 2;
    }
  }
  signal(SIGPIPE, SIG_IGN);
  // Kind to whoever else uses the machine; the magazines inherit it.
  if (c.nice > 0 && setpriority(PRIO_PROCESS, 0, c.nice) != 0) perror("setpriority");
  // Room for two descriptors per magazine and its picture viewer.
  rlimit fl{};
  if (getrlimit(RLIMIT_NOFILE, &fl) == 0 && fl.rlim_cur < fl.rlim_max) {
    fl.rlim_cur = fl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &fl);
  }

  printf("Scale test: %s in %s on %ld cores, nice %d; readers are %.0f%% of the magazines, "
         "%d-%d ms between keys, %.0f s measured per N; limit: p99 under %.1f ms\n",
         c.run.program.c_str(), c.run.dir.c_str(), sysconf(_SC_NPROCESSORS_ONLN), c.nice,
         100 * c.active_share, c.think_min, c.think_max, c.seconds, c.limit_ms);
  printf("%5s %6s %6s %8s %8s %8s %10s %10s %7s %7s %7s %6s %7s %6s\n", "N", "read", "keys",
         "med ms", "p99 ms", "max ms", "idle s/60", "per idle", "HWM MiB", "RSS MiB",
         "PSS MiB", "load", "driver", "setup");
  const uint64_t start = scale::NowNs();
  int last_ok = 0, first_bad = 0;
  double last_step_s = 0;
  for (int n : c.ns) {
    const double spent = static_cast<double>(scale::NowNs() - start) / 1e9;
    // The next step costs at least what the last one did.
    if (spent + std::max(last_step_s, c.seconds + 1) > c.budget_s) {
      printf("(time budget of %.0f s reached before N=%d)\n", c.budget_s, n);
      break;
    }
    const uint64_t t = scale::NowNs();
    const Row r = RunStep(c, n);
    last_step_s = static_cast<double>(scale::NowNs() - t) / 1e9;
    PrintRow(r);
    if (!r.ok) break;
    if (r.p99 < c.limit_ms) {
      last_ok = n;
    } else {
      first_bad = n;
      break;
    }
  }
  if (first_bad)
    printf("p99 stays under %.1f ms up to N=%d; at N=%d it does not\n", c.limit_ms, last_ok,
           first_bad);
  else
    printf("p99 stayed under %.1f ms for every N run (up to N=%d)\n", c.limit_ms, last_ok);
  return 0;
}
