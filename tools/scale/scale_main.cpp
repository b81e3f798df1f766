// The scale test: N magazines on pseudo-terminals, a share of them reading (menus, the long
// article scrolled, an art ad) while the rest wait in the main menu. Beside them, in the same
// run, the floor: a trivial echo program on the same number of terminals, driven by the same
// scripts with the same keys at the same pace. What the machine itself adds (scheduler,
// ptys, sshd) shows in the floor; the magazine is judged on the key-to-screen stalls it has
// over the floor, not on a raw percentile.
//
// Local mode runs the programs on ptys of this machine; --ssh runs them through `ssh -tt` to a
// private sshd on loopback with an account of its own (ssh_rig.sh), so sshd is measured too.
// One epoll loop drives every terminal; its own CPU is printed.
//   dh_scale [--n 1,10,100,...] [--active-share F] [--seconds S] [--idle-seconds S]
//            [--think MIN:MAX] [--limit-ms L] [--ssh] [--nice K] [--program PATH] [--issue DIR]
#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "magazine_pty.h"
#include "proc_stats.h"
#include "reading_script.h"

namespace {

constexpr uint64_t kMs = 1'000'000;
volatile sig_atomic_t g_stop = 0;

struct Config {
  std::vector<int> ns = {1, 10, 100, 300, 1000};
  double active_share = 0.1;
  double seconds = 30;
  double idle_s = 10;
  int think_min = 150, think_max = 450;
  double limit_ms = 10;
  int nice = 0;
  bool ssh = false;
  scale::RunOptions run;
  std::string self;  // this executable
};

// --- The echo program: answers every read with one frame. ---------------------------------

int RunEcho() {
  termios t;
  if (tcgetattr(0, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(0, TCSANOW, &t);
  }
  static const char kFrame[] = "\x1b[?2026h\x1b[Hecho\x1b[?2026l";
  if (write(1, kFrame, sizeof kFrame - 1) < 0) return 1;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0) return 0;
    if (write(1, kFrame, sizeof kFrame - 1) < 0) return 0;
  }
}

// The reader scripts for the echo program: the same keys, pauses and samples; each step is
// done at the first frame after its keys.
std::vector<scale::Step> EchoOf(const std::vector<scale::Step>& steps) {
  std::vector<scale::Step> out;
  for (scale::Step s : steps) {
    s.has = s.lacks = {};
    s.quiet_ms = 0;
    out.push_back(s);
  }
  return out;
}
const std::vector<scale::Step> kEchoReady = {{"\r", {}, {}, 0, false, 2000}};

// --- Processes by kind, from /proc. ---------------------------------------------------------

enum Kind { kMagazine, kSshd, kEcho, kClient, kKinds };
const char* const kKindName[kKinds] = {"magazine", "sshd", "echo", "ssh client"};

struct ProcInfo {
  Kind kind;
  int64_t cpu_ns;
};

// Every descendant of the roots (not the roots themselves), by kind.
std::map<pid_t, ProcInfo> Descendants(const std::vector<pid_t>& roots) {
  std::map<pid_t, std::pair<pid_t, std::string>> all;  // pid -> parent, name
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      const pid_t pid = atoi(e->d_name);
      if (pid <= 0) continue;
      char path[64], buf[512];
      snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
      FILE* f = fopen(path, "r");
      if (!f) continue;
      const size_t n = fread(buf, 1, sizeof buf - 1, f);
      fclose(f);
      buf[n] = 0;
      char* open = strchr(buf, '(');
      char* close = strrchr(buf, ')');
      if (!open || !close) continue;
      int ppid = 0;
      if (sscanf(close + 2, "%*c %d", &ppid) != 1) continue;
      all[pid] = {ppid, std::string(open + 1, close)};
    }
    closedir(d);
  }
  std::map<pid_t, ProcInfo> out;
  for (const auto& [pid, info] : all) {
    bool under = false;
    for (pid_t p = info.first; p > 1; ) {
      if (std::find(roots.begin(), roots.end(), p) != roots.end()) { under = true; break; }
      auto it = all.find(p);
      if (it == all.end()) break;
      p = it->second.first;
    }
    if (!under) continue;
    const std::string& name = info.second;
    Kind k = kMagazine;  // the magazine, its launcher and its picture viewer
    if (name == "sshd" || name.rfind("sshd", 0) == 0) k = kSshd;
    else if (name == "ssh") k = kClient;
    else if (name.rfind("dh_scale", 0) == 0) k = kEcho;
    out[pid] = {k, scale::CpuNs(pid)};
  }
  return out;
}

struct Usage {
  double cpu_s[kKinds] = {};   // CPU used in the window
  double pss_mib[kKinds] = {};
  int procs[kKinds] = {};
};

// CPU between two snapshots (processes born meanwhile count whole), memory at the second.
Usage Between(const std::map<pid_t, ProcInfo>& a, const std::map<pid_t, ProcInfo>& b,
              bool memory) {
  Usage u;
  for (const auto& [pid, info] : b) {
    auto it = a.find(pid);
    const int64_t before = it == a.end() ? 0 : it->second.cpu_ns;
    if (info.cpu_ns >= before) u.cpu_s[info.kind] += static_cast<double>(info.cpu_ns - before) / 1e9;
    ++u.procs[info.kind];
    if (memory) {
      scale::Memory m;
      if (scale::ReadMemory(pid, m) && m.pss_kib > 0) u.pss_mib[info.kind] += m.pss_kib / 1024.0;
    }
  }
  return u;
}

double SelfCpuS() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// Busy and total jiffies of the whole machine.
void MachineTicks(double& busy, double& total) {
  busy = total = 0;
  if (FILE* f = fopen("/proc/stat", "r")) {
    unsigned long long v[8] = {};
    if (fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3],
               &v[4], &v[5], &v[6], &v[7]) == 8) {
      for (auto x : v) total += static_cast<double>(x);
      busy = total - static_cast<double>(v[3] + v[4]);
    }
    fclose(f);
  }
}

long MemAvailableKib() {
  long v = 0;
  if (FILE* f = fopen("/proc/meminfo", "r")) {
    char line[256];
    while (fgets(line, sizeof line, f))
      if (sscanf(line, "MemAvailable: %ld", &v) == 1) break;
    fclose(f);
  }
  return v;
}

// --- The driver: one epoll loop over every terminal, a heap of reader wake-ups. ------------

struct Instance {
  scale::MagazinePty pty;
  std::unique_ptr<scale::Reader> reader;
  bool active = false;
};

class Driver {
 public:
  Driver() : ep_(epoll_create1(EPOLL_CLOEXEC)) {}
  ~Driver() { close(ep_); }

  void add(Instance* in, size_t index) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = index;
    epoll_ctl(ep_, EPOLL_CTL_ADD, in->pty.fd(), &ev);
    if (index >= all_.size()) all_.resize(index + 1);
    all_[index] = in;
    schedule(index);
  }
  void remove(size_t index) {
    if (Instance* in = all_[index]) {
      epoll_ctl(ep_, EPOLL_CTL_DEL, in->pty.fd(), nullptr);
      all_[index] = nullptr;
    }
  }
  // After a reader's script changed.
  void schedule(size_t index) {
    Instance* in = all_[index];
    if (in && !in->reader->finished()) heap_.push({in->reader->next_tick_ns(), index});
  }

  // Runs until `until_ns`, or until `stop()` holds (checked after every batch of events).
  // False when a reader failed.
  template <typename Stop>
  bool run(uint64_t until_ns, Stop stop) {
    epoll_event evs[256];
    for (;;) {
      if (g_stop) return false;
      uint64_t now = scale::NowNs();
      // The wake-ups due now; those they schedule wait for the next pass.
      due_.clear();
      while (!heap_.empty() && heap_.top().first <= now) {
        due_.push_back(heap_.top());
        heap_.pop();
      }
      for (const auto& [at, i] : due_) {
        Instance* in = all_[i];
        // Stale entries (the reader moved its wake-up since) are dropped.
        if (!in || in->reader->finished() || in->reader->next_tick_ns() != at) continue;
        if (!tick(i, now, true)) return false;
      }
      if (stop() || now >= until_ns) return true;
      uint64_t wake = until_ns;
      if (!heap_.empty()) wake = std::min(wake, heap_.top().first);
      const int ms = wake > now ? static_cast<int>(std::min<uint64_t>((wake - now + kMs - 1) / kMs, 1000)) : 0;
      const int n = epoll_wait(ep_, evs, 256, ms);
      now = scale::NowNs();
      for (int k = 0; k < n; ++k) {
        const size_t i = evs[k].data.u64;
        Instance* in = all_[i];
        if (!in) continue;
        if (!in->pty.pump_available()) {
          // Output ended: the instance is gone; readers of it fail on their next tick.
          epoll_ctl(ep_, EPOLL_CTL_DEL, in->pty.fd(), nullptr);
        }
        if (!in->reader->finished() && !tick(i, now, false)) return false;
      }
    }
  }

 private:
  // `popped`: its heap entry was just taken, so it needs a new one whatever happens.
  bool tick(size_t i, uint64_t now, bool popped) {
    Instance* in = all_[i];
    const uint64_t before = in->reader->next_tick_ns();
    in->reader->tick(now);
    if (in->reader->failed()) {
      fprintf(stderr, "instance %zu (pid %d): %s\n%s\n", i, static_cast<int>(in->pty.pid()),
              in->reader->failure(), in->pty.screen_text().c_str());
      return false;
    }
    if (!in->reader->finished() && (popped || in->reader->next_tick_ns() != before)) schedule(i);
    return true;
  }

  using Entry = std::pair<uint64_t, size_t>;
  int ep_;
  std::vector<Instance*> all_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
  std::vector<Entry> due_;
};

// --- One population (echo floor or magazines) at one N. ------------------------------------

struct Phase {
  bool ok = false;
  int n = 0, active = 0;
  double setup_s = 0;
  std::vector<double> lat;
  Usage idle, busy;        // all in the menu for idle_s; then with readers for seconds
  double idle_wall = 0, busy_wall = 0;
  double driver_cores = 0;
  double machine_cores = 0;  // every process of the machine, from /proc/stat
  long mem_used_mib = 0;     // MemAvailable lost since before the start
  size_t stalls = 0;         // samples over the limit
};

struct Ssh {
  int port = 0;
  std::string user, key, rig;
  pid_t sshd = 0;
};

scale::RunOptions ProgramFor(const Config& c, const Ssh& ssh, bool echo) {
  scale::RunOptions r;
  if (!c.ssh) {
    if (echo) {
      r.program = c.self;
      r.args = {"--echo"};
    } else {
      r = c.run;
    }
    return r;
  }
  r.program = "/usr/bin/ssh";
  r.args = {"-tt", "-F", "/dev/null", "-i", ssh.key, "-p", std::to_string(ssh.port),
            "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes",
            "-o", "StrictHostKeyChecking=no", "-o", "UserKnownHostsFile=/dev/null",
            "-o", "LogLevel=ERROR", "-o", "ConnectTimeout=60", "-o", "EscapeChar=none",
            "-o", "ControlMaster=no", "-o", "ControlPath=none",
            ssh.user + "@127.0.0.1"};
  if (echo) r.args.push_back("echo");
  return r;
}


Phase RunPhase(const Config& c, const Ssh& ssh, int n, bool echo) {
  Phase ph;
  ph.n = n;
  ph.active = std::max(1, static_cast<int>(n * c.active_share + 0.5));
  // Local: everything runs under this program. ssh: the sessions run under sshd, and the
  // clients under this program.
  std::vector<pid_t> roots = {getpid()};
  if (c.ssh) roots.push_back(ssh.sshd);
  const long avail0 = MemAvailableKib();
  const scale::RunOptions run = ProgramFor(c, ssh, echo);
  const std::vector<scale::Step> echo_ready = kEchoReady;
  static const std::vector<scale::Step> echo_session = EchoOf(scale::kReadingSession);
  const std::vector<scale::Step>* ready = echo ? &echo_ready : &scale::kToMainMenu;
  const std::vector<scale::Step>* session = echo ? &echo_session : &scale::kReadingSession;

  std::vector<std::unique_ptr<Instance>> all;
  Driver d;
  // Start-up in waves: at most `wave` instances on their way to the menu at once, so sshd's
  // start-up limit and the machine are not flooded.
  const int wave = c.ssh ? 24 : 48;
  const uint64_t t_setup = scale::NowNs();
  const uint64_t setup_end = t_setup + static_cast<uint64_t>(120 + n * 3 / 4) * 1000 * kMs;
  auto starting = [&] {
    int k = 0;
    for (auto& in : all) k += !in->reader->finished();
    return k;
  };
  while (static_cast<int>(all.size()) < n || starting() > 0) {
    while (static_cast<int>(all.size()) < n && starting() < wave) {
      auto in = std::make_unique<Instance>();
      if (!in->pty.start(run)) return ph;
      const size_t i = all.size();
      in->reader = std::make_unique<scale::Reader>(in->pty, 1234u + static_cast<unsigned>(i),
                                                   c.think_min, c.think_max);
      in->reader->run(ready, false);
      in->active = static_cast<int>(i) < ph.active;
      if (i % 100 == 99)
        fprintf(stderr, "%s: %zu started, %.0f s\n", echo ? "echo" : "magazine", i + 1,
                static_cast<double>(scale::NowNs() - t_setup) / 1e9);
      all.push_back(std::move(in));
      d.add(all.back().get(), i);
    }
    if (scale::NowNs() > setup_end) {
      fprintf(stderr, "N=%d: start-up took too long (%zu started, %d on their way)\n", n,
              all.size(), starting());
      return ph;
    }
    if (!d.run(scale::NowNs() + 100 * kMs, [&] { return starting() < wave && static_cast<int>(all.size()) < n; }))
      return ph;
  }
  ph.setup_s = static_cast<double>(scale::NowNs() - t_setup) / 1e9;

  // Everyone waits in the menu.
  if (!d.run(scale::NowNs() + 1000 * kMs, [] { return false; })) return ph;
  auto snap0 = Descendants(roots);
  uint64_t t0 = scale::NowNs();
  if (!d.run(t0 + static_cast<uint64_t>(c.idle_s * 1000) * kMs, [] { return false; })) return ph;
  auto snap1 = Descendants(roots);
  ph.idle_wall = static_cast<double>(scale::NowNs() - t0) / 1e9;
  ph.idle = Between(snap0, snap1, true);

  // The readers start, with a second to get going before anything counts.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i]->active) {
      all[i]->reader->run(session, true);
      d.schedule(i);
    }
  if (!d.run(scale::NowNs() + 1000 * kMs, [] { return false; })) return ph;
  for (auto& in : all) in->reader->latencies_ms.clear();
  snap0 = Descendants(roots);
  double busy0, total0, busy1, total1;
  MachineTicks(busy0, total0);
  const double self0 = SelfCpuS();
  t0 = scale::NowNs();
  if (!d.run(t0 + static_cast<uint64_t>(c.seconds * 1000) * kMs, [] { return false; })) return ph;
  ph.busy_wall = static_cast<double>(scale::NowNs() - t0) / 1e9;
  ph.driver_cores = (SelfCpuS() - self0) / ph.busy_wall;
  MachineTicks(busy1, total1);
  ph.machine_cores = total1 > total0 ? (busy1 - busy0) / (total1 - total0) *
                                           static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN))
                                     : 0;
  snap1 = Descendants(roots);
  ph.busy = Between(snap0, snap1, true);
  ph.mem_used_mib = (avail0 - MemAvailableKib()) / 1024;

  for (auto& in : all)
    if (in->active)
      ph.lat.insert(ph.lat.end(), in->reader->latencies_ms.begin(), in->reader->latencies_ms.end());
  for (double v : ph.lat) ph.stalls += v > c.limit_ms;
  ph.ok = true;

  // Hang up: local programs see their terminal go, ssh sessions their connection.
  for (size_t i = 0; i < all.size(); ++i) d.remove(i);
  all.clear();
  if (c.ssh) {
    // Until sshd's sessions are gone, so the next phase starts clean.
    for (int k = 0; k < 600 && !g_stop; ++k) {
      if (Descendants({ssh.sshd}).empty()) break;
      usleep(100'000);
    }
  }
  return ph;
}

void PrintPhase(const Config& c, const char* what, const Phase& p) {
  if (!p.ok) {
    printf("  %-9s (failed)\n", what);
    return;
  }
  printf("  %-9s %6zu keys  med %6.2f  p99 %7.2f  max %7.2f ms  over %.0f ms: %4zu (%.2f%%)"
         "  setup %.0f s\n",
         what, p.lat.size(), scale::Percentile(p.lat, 50), scale::Percentile(p.lat, 99),
         scale::Percentile(p.lat, 100), c.limit_ms, p.stalls,
         p.lat.empty() ? 0.0 : 100.0 * p.stalls / p.lat.size(), p.setup_s);
}

// Per kind: idle CPU per instance (ms per 60 s), CPU in the reading window (cores, and ms per s
// per reader above idle), memory (PSS total and per instance), process count.
void PrintUsage(const Phase& p, Kind k) {
  if (!p.busy.procs[k] && !p.idle.procs[k]) return;
  const double idle_ms_per60 = p.idle_wall > 0 ? p.idle.cpu_s[k] * 60e3 / p.idle_wall / p.n : 0;
  const double busy_cores = p.busy_wall > 0 ? p.busy.cpu_s[k] / p.busy_wall : 0;
  const double idle_cores = p.idle_wall > 0 ? p.idle.cpu_s[k] / p.idle_wall : 0;
  const double per_reader_ms = (busy_cores - idle_cores * (p.n - p.active) / p.n) * 1000 / p.active;
  printf("    %-10s idle %7.2f ms/60s each | reading: %6.3f cores, %6.2f ms/s per reader |"
         " PSS %8.1f MiB, %5.2f MiB each | %5d procs\n",
         kKindName[k], idle_ms_per60, busy_cores, per_reader_ms, p.busy.pss_mib[k],
         p.busy.pss_mib[k] / p.n, p.busy.procs[k]);
}

void Verdict(const Phase& floor, const Phase& mag) {
  if (!floor.ok || !mag.ok || floor.lat.empty() || mag.lat.empty()) return;
  // The floor's stall rate, applied to the magazine's samples, with three standard deviations
  // of a count of rare events for chance.
  const double expect = static_cast<double>(floor.stalls) / floor.lat.size() * mag.lat.size();
  const double allowed = expect + 3 * std::sqrt(std::max(expect, 1.0));
  const bool pass = static_cast<double>(mag.stalls) <= allowed;
  printf("  verdict: %s: %zu stalls against %.1f expected from the floor (allowed %.1f)\n",
         pass ? "PASS" : "FAIL", mag.stalls, expect, allowed);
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

std::string SelfPath() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "dh_scale";
  exe[n] = 0;
  return exe;
}

bool RigUp(const Config& c, Ssh& ssh) {
  const std::string dir = c.self.substr(0, c.self.rfind('/'));
  const std::string build = dir.substr(0, dir.rfind('/', dir.rfind('/') - 1));
  char tmpl[] = "/tmp/dh_scale_rig.XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  ssh.rig = tmpl;
  const std::string cmd = dir + "/ssh_rig.sh up " + ssh.rig + " " + build + " " + c.self;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char user[64] = {}, key[512] = {};
  const int got = fscanf(p, "%d %63s %511s", &ssh.port, user, key);
  if (pclose(p) != 0 || got != 3) return false;
  ssh.user = user;
  ssh.key = key;
  FILE* f = fopen((ssh.rig + "/sshd.pid").c_str(), "r");
  if (!f) return false;
  if (fscanf(f, "%d", &ssh.sshd) != 1) ssh.sshd = 0;
  fclose(f);
  return ssh.sshd > 0;
}

void RigDown(const Config& c, const Ssh& ssh) {
  if (ssh.rig.empty()) return;
  const std::string dir = c.self.substr(0, c.self.rfind('/'));
  const std::string cmd = dir + "/ssh_rig.sh down " + ssh.rig;
  if (system(cmd.c_str()) != 0) fprintf(stderr, "ssh_rig.sh down failed\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--echo") == 0) return RunEcho();
  Config c;
  c.run = scale::BundledIssueRun();
  c.self = SelfPath();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--n" && more) c.ns = ParseList(argv[++i]);
    else if (a == "--active-share" && more) c.active_share = atof(argv[++i]);
    else if (a == "--seconds" && more) c.seconds = atof(argv[++i]);
    else if (a == "--idle-seconds" && more) c.idle_s = atof(argv[++i]);
    else if (a == "--think" && more) sscanf(argv[++i], "%d:%d", &c.think_min, &c.think_max);
    else if (a == "--limit-ms" && more) c.limit_ms = atof(argv[++i]);
    else if (a == "--nice" && more) c.nice = atoi(argv[++i]);
    else if (a == "--ssh") c.ssh = true;
    else if (a == "--program" && more) c.run.program = argv[++i];
    else if (a == "--issue" && more) c.run.dir = argv[++i];
    else {
      fprintf(stderr, "usage: %s [--n 1,10,100,...] [--active-share F] [--seconds S] "
                      "[--idle-seconds S] [--think MIN:MAX] [--limit-ms L] [--ssh] [--nice K] "
                      "[--program PATH] [--issue DIR]\n", argv[0]);
      return 2;
    }
  }
  signal(SIGPIPE, SIG_IGN);
  struct sigaction sa{};
  sa.sa_handler = [](int) { g_stop = 1; };
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  if (c.nice != 0 && setpriority(PRIO_PROCESS, 0, c.nice) != 0) perror("setpriority");
  // Room for a descriptor per terminal and then some.
  rlimit fl{};
  if (getrlimit(RLIMIT_NOFILE, &fl) == 0 && fl.rlim_cur < fl.rlim_max) {
    fl.rlim_cur = fl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &fl);
  }

  Ssh ssh;
  if (c.ssh && !RigUp(c, ssh)) {
    fprintf(stderr, "could not set up the private sshd\n");
    RigDown(c, ssh);
    return 1;
  }
  printf("Scale test%s: %s on %ld cores, nice %d; %.0f%% of the instances read, %d-%d ms "
         "between keys; %.0f s idle and %.0f s reading measured per N; stalls: keys whose "
         "frame came over %.1f ms\n",
         c.ssh ? " through sshd on loopback" : "", c.run.program.c_str(),
         sysconf(_SC_NPROCESSORS_ONLN), c.nice, 100 * c.active_share, c.think_min,
         c.think_max, c.idle_s, c.seconds, c.limit_ms);
  fflush(stdout);
  int rc = 0;
  for (int n : c.ns) {
    if (g_stop) break;
    const Phase floor = RunPhase(c, ssh, n, true);
    const Phase mag = g_stop ? Phase{} : RunPhase(c, ssh, n, false);
    printf("N = %d, %d reading\n", n, mag.active);
    PrintPhase(c, "echo", floor);
    PrintPhase(c, "magazine", mag);
    Verdict(floor, mag);
    if (floor.ok) {
      printf("  floor's processes:\n");
      for (int k = 0; k < kKinds; ++k) PrintUsage(floor, static_cast<Kind>(k));
    }
    if (mag.ok) {
      printf("  magazines' processes:\n");
      for (int k = 0; k < kKinds; ++k) PrintUsage(mag, static_cast<Kind>(k));
      const double served_cores =
          (mag.busy.cpu_s[kMagazine] + mag.busy.cpu_s[kSshd]) / mag.busy_wall;
      printf("  served (magazines + sshd): %.3f cores, %.1f MiB PSS; driver %.3f cores; "
             "whole machine %.2f cores busy, %ld MiB of memory taken since the start\n",
             served_cores, mag.busy.pss_mib[kMagazine] + mag.busy.pss_mib[kSshd],
             mag.driver_cores, mag.machine_cores, mag.mem_used_mib);
      printf("  floor run: driver %.3f cores, whole machine %.2f cores busy\n",
             floor.driver_cores, floor.machine_cores);
    }
    fflush(stdout);
    if (!floor.ok || !mag.ok) rc = 1;
  }
  RigDown(c, ssh);
  return rc;
}
