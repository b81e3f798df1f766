#include "pty_harness.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kSyncBegin = "\x1b[?2026h", kSyncEnd = "\x1b[?2026l";

int MsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Sane cooked modes, as a shell leaves a terminal.
termios InitialModes() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IUTF8;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  const cc_t cc[][2] = {{VINTR, 3}, {VQUIT, 28}, {VERASE, 127}, {VKILL, 21}, {VEOF, 4},
                        {VSTART, 17}, {VSTOP, 19}, {VSUSP, 26}, {VMIN, 1}, {VTIME, 0}};
  for (auto& [i, v] : cc) t.c_cc[i] = v;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

const std::map<std::string_view, std::string_view> kKeys = {
    {"Esc", "\x1b"},       {"Enter", "\r"},        {"Up", "\x1b[A"},      {"Down", "\x1b[B"},
    {"Right", "\x1b[C"},   {"Left", "\x1b[D"},     {"Home", "\x1b[H"},    {"End", "\x1b[F"},
    {"PgUp", "\x1b[5~"},   {"PgDn", "\x1b[6~"},    {"Insert", "\x1b[2~"}, {"Delete", "\x1b[3~"},
    {"F1", "\x1bOP"},      {"F2", "\x1bOQ"},       {"F3", "\x1bOR"},      {"F4", "\x1bOS"},
    {"F5", "\x1b[15~"},    {"F6", "\x1b[17~"},     {"F7", "\x1b[18~"},    {"F8", "\x1b[19~"},
    {"F9", "\x1b[20~"},    {"F10", "\x1b[21~"},    {"F11", "\x1b[23~"},   {"F12", "\x1b[24~"},
    {"Space", " "},        {"Tab", "\t"},          {"Backspace", "\x7f"},
};

}  // namespace

const char* ProgramPath() { return DH_PROGRAM_PATH; }
const char* IssueDir() { return DH_ISSUE_DIR; }

PtyRun::PtyRun(const Options& opts) : screen_(opts.cols, opts.rows), initial_(InitialModes()) {
  const std::string program = opts.program.empty() ? ProgramPath() : opts.program;
  std::vector<std::string> argv_s{program};
  argv_s.insert(argv_s.end(), opts.args.begin(), opts.args.end());

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(opts.cols);
  ws.ws_row = static_cast<unsigned short>(opts.rows);
  pid_ = forkpty(&master_, nullptr, &initial_, &ws);
  if (pid_ == 0) {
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
    if (!opts.dir.empty() && chdir(opts.dir.c_str()) != 0) _exit(126);
    // The test runner may have set dispositions the program should not inherit.
    for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (pid_ < 0) {
    eof_ = reaped_ = true;
    return;
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtyRun::~PtyRun() {
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
}

void PtyRun::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void PtyRun::send_key(std::string_view name) {
  const auto it = kKeys.find(name);
  send(it != kKeys.end() ? it->second : name);
}

void PtyRun::send_mouse(int col, int row, int button, bool press) {
  send("\x1b[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
       std::to_string(row + 1) + (press ? "M" : "m"));
}

bool PtyRun::read_some(int ms) {
  if (eof_ || master_ < 0) {
    reap(false);
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  const int r = poll(&p, 1, ms);
  if (r < 0 && errno == EINTR) return true;
  if (r <= 0) {
    reap(false);
    return r == 0;
  }
  char buf[8192];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) {
    // EIO once the program and everyone else closed the slave: the output has ended.
    eof_ = true;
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
  if (begin != std::string::npos && held_.find(kSyncEnd, begin) == std::string::npos) show = begin;
  screen_.feed(std::string_view(held_).substr(0, show));
  held_.erase(0, show);
  send(screen_.take_replies());
  return true;
}

bool PtyRun::wait_until(const std::function<bool()>& pred, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!pred()) {
    const int left = MsLeft(deadline);
    if (left == 0) return false;
    if (!read_some(left) && eof_) return pred();
  }
  return true;
}

bool PtyRun::wait_text(std::string_view utf8, int timeout_ms) {
  return wait_until([&] { return screen_.contains(utf8); }, timeout_ms);
}

void PtyRun::pump(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (int left; (left = MsLeft(deadline)) > 0;)
    if (!read_some(left) && eof_) {
      // Nothing more will come; only the child may still need reaping.
      if (!reaped_) usleep(static_cast<useconds_t>(std::min(left, 10)) * 1000);
    }
}

void PtyRun::signal(int sig) {
  if (!reaped_) ::kill(pid_, sig);
}

void PtyRun::resize(int cols, int rows) {
  screen_.resize(cols, rows);
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyRun::close_master() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  eof_ = true;
}

void PtyRun::reap(bool block) {
  if (reaped_) return;
  int st = 0;
  pid_t r;
  do r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r != pid_) return;
  reaped_ = true;
  if (WIFEXITED(st)) {
    status_.exited = true;
    status_.code = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    status_.signal = WTERMSIG(st);
  }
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

termios PtyRun::modes() const {
  termios t{};
  if (master_ >= 0) tcgetattr(master_, &t);
  return t;
}

std::string PtyRun::restore_problems() {
  std::string why;
  if (screen_.alt_screen()) why += "alternate screen still on; ";
  if (screen_.mouse_mode() != MouseMode::kNone) why += "mouse reporting still on; ";
  if (!screen_.cursor_visible()) why += "cursor hidden; ";
  if (master_ >= 0) {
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

}  // namespace e2e
