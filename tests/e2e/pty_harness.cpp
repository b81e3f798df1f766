/*
 * Runs a program, the magazine by default, on a pseudo-terminal and feeds all it writes into an
 * emulated screen while keeping the raw bytes, so tests can drive it with keys, mouse reports,
 * signals and resizes and then check what it showed. The constructor forks the child, optionally
 * under a small job-control shell that passes the program's pid back through a pipe. read_some is
 * the one place output is read; it also answers the screen's queries (at once, late or never) and
 * acts on window-resize requests, and wait_until, wait_text, pump and wait_exit all loop over it.
 * Free helpers read /proc for children, processes by working directory, CPU time and peak memory,
 * and restore_problems compares the terminal at the end with the cooked modes it started in.
 */
#include "pty_harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <dirent.h>
#include <limits.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Synchronized-output begin and end: read_some holds back a frame opened by the first until the
// second arrives.
constexpr std::string_view kSyncBegin = "\x1b[?2026h", kSyncEnd = "\x1b[?2026l";

// Clamped at 0 because poll treats a negative timeout as waiting forever.
int MsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Sane cooked modes, as a shell leaves a terminal.
termios InitialModes() {
  // term_ gets these as the slave's starting modes, and initial_ keeps them for restore_problems
  // to compare against.
  termios t{};
  t.c_iflag = ICRNL | IXON | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  // VMIN 1 with VTIME 0: a read returns as soon as one byte is there.
  const cc_t cc[][2] = {{VINTR, 3}, {VQUIT, 28}, {VERASE, 127}, {VKILL, 21}, {VEOF, 4},
                        {VSTART, 17}, {VSTOP, 19}, {VSUSP, 26}, {VMIN, 1}, {VTIME, 0}};
  for (auto& [i, v] : cc) t.c_cc[i] = v;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

// Names the bytes an xterm sends in normal cursor mode; send_key sends any name not found here as
// it stands, so plain text passes through.
const std::map<std::string_view, std::string_view> kKeys = {
    {"Esc", "\x1b"},       {"Enter", "\r"},        {"Up", "\x1b[A"},      {"Down", "\x1b[B"},
    {"Right", "\x1b[C"},   {"Left", "\x1b[D"},     {"Home", "\x1b[H"},    {"End", "\x1b[F"},
    {"PgUp", "\x1b[5~"},   {"PgDn", "\x1b[6~"},    {"Insert", "\x1b[2~"}, {"Delete", "\x1b[3~"},
    {"F1", "\x1bOP"},      {"F2", "\x1bOQ"},       {"F3", "\x1bOR"},      {"F4", "\x1bOS"},
    {"F5", "\x1b[15~"},    {"F6", "\x1b[17~"},     {"F7", "\x1b[18~"},    {"F8", "\x1b[19~"},
    {"F9", "\x1b[20~"},    {"F10", "\x1b[21~"},    {"F11", "\x1b[23~"},   {"F12", "\x1b[24~"},
    {"Space", " "},        {"Tab", "\t"},          {"Backspace", "\x7f"},
};

// Defaults every signal and unblocks all; the calls for SIGKILL and SIGSTOP fail and are ignored.
void ResetSignals() {
  for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The job-control parent, in the forked child that is session leader of the pty: starts the
// program in its own process group in the foreground, takes the terminal back when it stops,
// gives it back on SIGUSR1 (`fg`), adopts whatever the program leaves behind, and ends as the
// program did once all of them have ended.
[[noreturn]] void RunAsJobShell(char* const argv[], int report_fd) {
  // SIGTTOU is ignored so this background shell may still call tcsetpgrp; the interrupt signals go
  // to the program's group, not to it.
  for (int sig : {SIGTTOU, SIGTTIN, SIGTSTP, SIGHUP, SIGINT, SIGQUIT}) ::signal(sig, SIG_IGN);
  // As subreaper, processes orphaned by the program are reparented here, so the loop below waits
  // for them too and the shell ends only when none is left.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  sigset_t events;
  sigemptyset(&events);
  sigaddset(&events, SIGCHLD);
  sigaddset(&events, SIGUSR1);
  // Blocked before the fork so a SIGCHLD or SIGUSR1 that comes early stays pending for sigwaitinfo
  // instead of being lost; the program unblocks them in ResetSignals.
  sigprocmask(SIG_BLOCK, &events, nullptr);
  const pid_t prog = fork();
  if (prog == 0) {
    // Both sides set the group and the foreground, so whichever runs first, the program is
    // foreground before it execs.
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    ResetSignals();
    execv(argv[0], argv);
    _exit(127);
  }
  if (prog < 0) _exit(127);
  setpgid(prog, prog);
  tcsetpgrp(STDIN_FILENO, prog);
  // The pid becomes proc_ in the test; the pipe is close-on-exec, so the program never holds it.
  [[maybe_unused]] ssize_t w = write(report_fd, &prog, sizeof prog);
  close(report_fd);

  int prog_status = 0;
  for (;;) {
    siginfo_t info;
    const int sig = sigwaitinfo(&events, &info);
    // SIGUSR1 comes from resume(): the terminal goes back to the program before its group is
    // continued.
    if (sig == SIGUSR1) {
      tcsetpgrp(STDIN_FILENO, prog);
      kill(-prog, SIGCONT);
      continue;
    }
    for (;;) {
      int st = 0;
      // SIGCHLDs merge, so every waitable child is drained each time; WUNTRACED reports stops as
      // well as exits.
      const pid_t r = waitpid(-1, &st, WNOHANG | WUNTRACED);
      if (r == 0) break;
      // ECHILD: no child or adopted orphan remains.
      if (r < 0) {
        if (errno == EINTR) continue;
        // Nothing is left: end as the program did.
        if (WIFSIGNALED(prog_status)) {
          ::signal(WTERMSIG(prog_status), SIG_DFL);
          sigset_t all;
          sigfillset(&all);
          sigprocmask(SIG_UNBLOCK, &all, nullptr);
          // The same signal kills the shell, so the test sees the program's own death; RLIMIT_CORE
          // is already 0.
          raise(WTERMSIG(prog_status));
        }
        _exit(WIFEXITED(prog_status) ? WEXITSTATUS(prog_status) : 126);
      }
      // Adopted orphans are reaped but never change the status.
      if (r != prog) continue;
      if (WIFSTOPPED(st))
        tcsetpgrp(STDIN_FILENO, getpgrp());  // as a shell takes the terminal back
      else
        prog_status = st;
    }
  }
}

// Returns field `field` of /proc/pid/stat as counted in proc(5), or -1 if the process or field is
// gone; field 3, the state letter, comes back through `state`. For "12 (a b) S 1 ..." the rest
// starts at "S" as field 3 and field 4 is 1.
long StatField(pid_t pid, int field, std::string* state = nullptr) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // The command name may hold spaces: fields are counted from after its closing parenthesis.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string f;
  for (int i = 3; rest >> f; ++i) {
    if (i == 3 && state) *state = f;
    if (i == field) return std::atol(f.c_str());
  }
  return -1;
}

// Names such as "self" parse as 0 and are skipped.
std::vector<pid_t> AllPids() {
  std::vector<pid_t> pids;
  if (DIR* d = opendir("/proc")) {
    while (dirent* e = readdir(d)) {
      const pid_t p = static_cast<pid_t>(std::atol(e->d_name));
      if (p > 0) pids.push_back(p);
    }
    closedir(d);
  }
  return pids;
}

// libvterm needs a cell at least.
int EmulatedSize(int n, int max) { return std::max(1, max > 0 ? std::min(n, max) : n); }

}  // namespace

// VmHWM is the peak resident size in kB; -1 if the file is unreadable or the line absent.
long PeakRssKb(pid_t pid) {
  FILE* f = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return -1;
  long kb = -1;
  char line[256];
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  fclose(f);
  return kb;
}

// Clock ticks to ms: 250 ticks at 100 per second give 2500.
long ProcessCpuMs(pid_t pid) {
  const long utime = StatField(pid, 14), stime = StatField(pid, 15);
  if (utime < 0 || stime < 0) return -1;
  return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

// Zombie (Z) and dead (X) count as ended, and a stat that cannot be read gives an empty state.
bool ProcessAlive(pid_t pid) {
  std::string state;
  StatField(pid, 3, &state);
  return !state.empty() && state != "Z" && state != "X";
}

// A full /proc scan: any live process whose parent pid (field 4) is `pid`, adopted ones included.
std::vector<pid_t> ChildPids(pid_t pid) {
  std::vector<pid_t> out;
  for (pid_t p : AllPids())
    if (StatField(p, 4) == pid && ProcessAlive(p)) out.push_back(p);
  return out;
}

// Both sides are resolved paths, as the kernel's cwd link shows them; the test process itself is
// left out.
std::vector<pid_t> ProcessesIn(const std::string& dir) {
  std::vector<pid_t> out;
  char real_dir[PATH_MAX];
  if (!realpath(dir.c_str(), real_dir)) return out;
  for (pid_t p : AllPids()) {
    if (p == getpid()) continue;
    char cwd[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(p) + "/cwd";
    const ssize_t n = readlink(link.c_str(), cwd, sizeof cwd - 1);
    if (n <= 0) continue;
    cwd[n] = '\0';
    if (std::strcmp(cwd, real_dir) == 0 && ProcessAlive(p)) out.push_back(p);
  }
  return out;
}

const char* ProgramPath() { return DH_PROGRAM_PATH; }
const char* IssueDir() { return DH_ISSUE_DIR; }

// The emulated screen may be clamped by max_screen while the pty gets the full size; term_ is
// given initial_ as its starting modes.
PtyRun::PtyRun(const Options& opts)
    : screen_(EmulatedSize(opts.cols, opts.max_screen), EmulatedSize(opts.rows, opts.max_screen)),
      job_control_(opts.job_control),
      max_screen_(opts.max_screen),
      initial_(InitialModes()),
      term_(pty::Size{opts.cols, opts.rows}, &initial_) {
  reply_delay_ms_ = opts.reply_delay_ms;
  window_ops_ = opts.window_ops;
  const std::string program = opts.program.empty() ? ProgramPath() : opts.program;
  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), opts.args.begin(), opts.args.end());

  // Carries the program's pid from the job shell; without the pipe the read fails at once and
  // proc_ becomes -1.
  int report[2] = {-1, -1};
  if (job_control_ && pipe2(report, O_CLOEXEC) != 0) report[0] = report[1] = -1;
  pid_ = term_.fork_child();
  if (pid_ == 0) {
    // The host's settings must not reach the program; then each opts.env entry is set, and one
    // without '=' unsets that name.
    for (const char* name : {"COLORTERM", "STY", "TMUX", "DUSKHARBOR_MOUSE", "DUSKHARBOR_ESC_MS",
                             "LC_ALL", "LC_CTYPE", "LINES", "COLUMNS"})
      unsetenv(name);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    for (const std::string& e : opts.env) {
      const size_t eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    // 126 for a bad directory and 127 for a failed exec, as shells report them.
    if (!opts.dir.empty() && chdir(opts.dir.c_str()) != 0) _exit(126);
    // Crash cases must not leave core files behind.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (job_control_) {
      close(report[0]);
      RunAsJobShell(argv.data(), report[1]);
    }
    // The test runner may have set dispositions the program should not inherit.
    ResetSignals();
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // Without job control the forked child is the program itself; with it, pid_ is the shell and
  // proc_ the program.
  proc_ = pid_;
  if (job_control_) {
    close(report[1]);
    pid_t prog = -1;
    ssize_t n;
    do n = read(report[0], &prog, sizeof prog);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    proc_ = n == sizeof prog ? prog : -1;
  }
  // A failed fork counts as ended, so waits return at once and the destructor kills nothing.
  if (pid_ < 0) eof_ = reaped_ = true;
}

PtyRun::~PtyRun() {
  if (!reaped_) {
    // The program's group too: a child it started must not outlive the test.
    if (proc_ > 0) ::kill(-proc_, SIGKILL);
    ::kill(pid_, SIGKILL);
    reap(true);
  }
}

void PtyRun::send(std::string_view bytes) {
  if (term_.master() < 0) return;
  // The original flags are put back on every way out, so other reads still block as before.
  const int flags = fcntl(term_.master(), F_GETFL);
  fcntl(term_.master(), F_SETFL, flags | O_NONBLOCK);
  while (!bytes.empty() && term_.master() >= 0) {
    pollfd p{term_.master(), POLLIN | POLLOUT, 0};
    // Each round waits at most a second, looping until all bytes are written or the master errs or
    // hangs up.
    if (poll(&p, 1, 1000) < 0 && errno != EINTR) break;
    if (p.revents & POLLIN) {
      // The program may be waiting for its output to be taken before it reads more input.
      fcntl(term_.master(), F_SETFL, flags);
      read_some(0);
      if (term_.master() < 0 || eof_) return;
      fcntl(term_.master(), F_SETFL, flags | O_NONBLOCK);
    }
    if (!(p.revents & POLLOUT)) {
      if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) break;
      continue;
    }
    const ssize_t n = write(term_.master(), bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (term_.master() >= 0) fcntl(term_.master(), F_SETFL, flags);
}

void PtyRun::send_key(std::string_view name) {
  const auto it = kKeys.find(name);
  send(it != kKeys.end() ? it->second : name);
}

// SGR encoding, 1-based: send_mouse(66, 24, 0, true) sends ESC [ < 0 ; 67 ; 25 M, and a release
// ends in 'm'.
void PtyRun::send_mouse(int col, int row, int button, bool press) {
  send("\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
       std::to_string(row + 1) + (press ? "M" : "m"));
}

// Returns true on data or a timeout, false once the output has ended or poll failed.
bool PtyRun::read_some(int ms) {
  if (eof_ || term_.master() < 0) {
    reap(false);
    return false;
  }
  send_due_replies();
  // The wait is cut short so late replies leave when due.
  if (!late_replies_.empty()) ms = std::min(ms, std::max(MsLeft(replies_due_), 0));
  pollfd p{term_.master(), POLLIN, 0};
  const int r = poll(&p, 1, ms);
  if (r < 0 && errno == EINTR) return true;
  if (r <= 0) {
    send_due_replies();
    reap(false);
    return r == 0;
  }
  char buf[8192];
  const ssize_t n = read(term_.master(), buf, sizeof buf);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    // EIO once the program and everyone else closed the slave: the output has ended.
    eof_ = true;
    // At the end, any frame still held back is shown as it is.
    screen_.feed(held_);
    held_.clear();
    reap(false);
    return false;
  }
  output_.append(buf, static_cast<size_t>(n));
  held_.append(buf, static_cast<size_t>(n));
  // As a terminal with synchronized output does, show a frame only once it is complete: a
  // read may end in the middle of one.
  size_t show = held_.size();
  const size_t begin = held_.rfind(kSyncBegin);
  // For "A ESC[?2026h B" with no end yet, only "A" is fed and the rest waits for the next read.
  if (begin != std::string::npos && held_.find(kSyncEnd, begin) == std::string::npos) show = begin;
  screen_.feed(std::string_view(held_).substr(0, show));
  held_.erase(0, show);
  act_on_window_ops();
  const std::string replies = screen_.take_replies();
  // A delay of 0 answers at once, a positive one queues the answers, and a negative one drops
  // them, as a silent terminal would; replies_sent_at_ marks how much output preceded the answers.
  if (reply_delay_ms_ == 0 && !replies.empty()) {
    replies_sent_at_ = output_.size();
    send(replies);
  } else if (reply_delay_ms_ > 0 && !replies.empty()) {
    // The first queued answer sets the deadline; later ones go out with it.
    if (late_replies_.empty())
      replies_due_ = Clock::now() + std::chrono::milliseconds(reply_delay_ms_);
    late_replies_ += replies;
  }
  return true;
}

void PtyRun::send_due_replies() {
  if (late_replies_.empty() || Clock::now() < replies_due_) return;
  const std::string replies = std::move(late_replies_);
  late_replies_.clear();
  replies_sent_at_ = output_.size();
  send(replies);
}

// Acts on xterm's resize request ESC [ 8 ; rows ; cols t: "\x1b[8;25;80t" becomes resize(80, 25);
// with window ops refused, the output is only marked as scanned.
void PtyRun::act_on_window_ops() {
  if (!window_ops_) {
    ops_scanned_ = output_.size();
    return;
  }
  for (;;) {
    const size_t at = output_.find("\x1b[8;", ops_scanned_);
    if (at == std::string::npos) {
      // A sequence cut at the end of this read is looked at again with the next.
      ops_scanned_ = std::max(ops_scanned_, output_.size() > 8 ? output_.size() - 8 : 0);
      return;
    }
    const size_t end = output_.find_first_not_of("0123456789;", at + 4);
    if (end == std::string::npos) {
      // The numbers run to the end of the output, so the whole sequence is scanned again next
      // time.
      ops_scanned_ = at;
      return;
    }
    ops_scanned_ = end;
    int rows = 0, cols = 0;
    if (output_[end] == 't' &&
        std::sscanf(output_.substr(at + 4, end - at - 4).c_str(), "%d;%d", &rows, &cols) == 2 &&
        rows > 0 && cols > 0)
      resize(cols, rows);
  }
}

bool PtyRun::wait_until(const std::function<bool()>& pred, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!pred()) {
    const int left = MsLeft(deadline);
    if (left == 0) return false;
    // Short rounds: the predicate may look at more than the output (processes, modes).
    if (!read_some(std::min(left, 20)) && eof_) return pred();
  }
  return true;
}

bool PtyRun::wait_text(std::string_view utf8, int timeout_ms) {
  return wait_until([&] { return screen_.contains(utf8); }, timeout_ms);
}

void PtyRun::pump(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // Reads for the whole time even when output is quiet; after the end it only sleeps briefly until
  // the deadline.
  for (int left; (left = MsLeft(deadline)) > 0;)
    if (!read_some(left) && eof_) {
      // Nothing more will come; only the child may still need reaping.
      if (!reaped_) usleep(static_cast<useconds_t>(std::min(left, 10)) * 1000);
    }
}

void PtyRun::signal(int sig) {
  if (!reaped_ && proc_ > 0) ::kill(proc_, sig);
}

void PtyRun::signal_group(int sig) {
  if (!reaped_ && proc_ > 0) ::kill(-proc_, sig);
}

void PtyRun::signal_foreground(int sig) {
  if (reaped_ || proc_ <= 0) return;
  // Like a key typed at the terminal, the signal goes to whichever group is in the foreground,
  // else to the program's group.
  const pid_t fg = term_.master() >= 0 ? tcgetpgrp(term_.master()) : -1;
  ::kill(fg > 0 ? -fg : -proc_, sig);
}

bool PtyRun::stopped() const {
  std::string state;
  StatField(proc_, 3, &state);
  // T is a job-control stop, t a tracing stop.
  return state == "T" || state == "t";
}

void PtyRun::resume() {
  if (reaped_) return;
  // Under job control the shell must hand the terminal back before continuing, so it gets SIGUSR1
  // instead.
  if (job_control_)
    ::kill(pid_, SIGUSR1);
  else
    ::kill(proc_, SIGCONT);
}

void PtyRun::resize(int cols, int rows) {
  screen_.resize(EmulatedSize(cols, max_screen_), EmulatedSize(rows, max_screen_));
  term_.resize(pty::Size{cols, rows});
}

void PtyRun::close_master() {
  term_.close_master();
  eof_ = true;
}

void PtyRun::reap(bool block) {
  if (reaped_) return;
  int st = 0;
  rusage usage{};
  pid_t r;
  // wait4 also gives the child's resource use: 1.2 s user plus 0.3 s system becomes cpu_ms 1500.
  do r = wait4(pid_, &st, block ? 0 : WNOHANG, &usage);
  while (r < 0 && errno == EINTR);
  if (r != pid_) return;
  reaped_ = true;
  status_.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
  static_cast<pty::ExitStatus&>(status_) = pty::DecodeStatus(st);
}

bool PtyRun::wait_exit(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // The output ends (EIO) once the program has gone; then only the reaping is left.
  while (!eof_ && MsLeft(deadline) > 0) read_some(MsLeft(deadline));
  while (!reaped_ && MsLeft(deadline) > 0) {
    reap(false);
    if (!reaped_) usleep(2000);
  }
  return reaped_;
}

termios PtyRun::modes() const { return term_.modes(); }

// An empty string means the terminal is as it began; each problem adds a phrase ending in "; ".
// Only c_lflag, c_iflag, c_oflag, VMIN and VTIME are compared.
std::string PtyRun::restore_problems() {
  std::string why;
  if (screen_.alt_screen()) why += "alternate screen still on; ";
  if (screen_.mouse_mode() != pty::MouseMode::kNone) why += "mouse reporting still on; ";
  if (!screen_.cursor_visible()) why += "cursor hidden; ";
  if (term_.master() >= 0) {
    const termios now = modes();
    if (now.c_lflag != initial_.c_lflag) why += "local modes (c_lflag) differ; ";
    if (now.c_iflag != initial_.c_iflag) why += "input modes (c_iflag) differ; ";
    if (now.c_oflag != initial_.c_oflag) why += "output modes (c_oflag) differ; ";
    if (now.c_cc[VMIN] != initial_.c_cc[VMIN] || now.c_cc[VTIME] != initial_.c_cc[VTIME])
      why += "VMIN/VTIME differ; ";
  }
  if (!screen_.probe_autowrap()) why += "autowrap off; ";
  return why;
}

std::string PtyRun::dump() const {
  std::string out = "--- screen " + std::to_string(screen_.cols()) + "x" +
                    std::to_string(screen_.rows()) + ", cursor " +
                    std::to_string(screen_.cursor_col()) + "," +
                    std::to_string(screen_.cursor_row()) +
                    (screen_.cursor_visible() ? " shown" : " hidden") +
                    (screen_.alt_screen() ? ", alternate screen" : ", main screen") +
                    ", mouse " + std::to_string(static_cast<int>(screen_.mouse_mode())) +
                    (reaped_ ? ", ended" : ", running") + " ---\n";
  out += screen_.text();
  out += "\n---";
  return out;
}

bool ShowsPicture(const pty::VtScreen& s) {
  std::set<int64_t> seen;
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c) {
      const pty::Cell cell = s.cell(c, r);
      // RGB backgrounds are offset by 2^32 so none collides with a palette index; more than 6
      // distinct backgrounds count as a picture.
      seen.insert(cell.bg == pty::Cell::kRgb ? (int64_t{1} << 32) + cell.bg_rgb : cell.bg);
    }
  return seen.size() > 6;
}

}  // namespace e2e
