// Runs a program (the built duskharbor by default) in a pseudo-terminal of a given size, reads
// its output through a real terminal emulator (pty::VtScreen), and sends it keys and signals.
// Every wait has a deadline and watches the output; nothing sleeps blindly.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pseudo_terminal.h"
#include "vterm_screen.h"

namespace e2e {

// The built magazine program and the laid-out bundled issue directory of this build.
const char* ProgramPath();
const char* IssueDir();

// How the run ended (exited and code, or signal), and what it cost.
struct ExitStatus : pty::ExitStatus {
  long cpu_ms = -1;  // user + system CPU of the run, its waited-for children included
};

// What /proc tells about other processes, for checks that nothing was left running.
// User + system CPU time of a process so far (a zombie's final figure), -1 when it is gone.
long ProcessCpuMs(pid_t pid);
// True while pid exists and is not a zombie.
bool ProcessAlive(pid_t pid);
// The peak resident memory of a living process in KiB (VmHWM), -1 when it is gone.
long PeakRssKb(pid_t pid);
// Living processes whose parent is pid.
std::vector<pid_t> ChildPids(pid_t pid);
// Living processes (other than this one) whose working directory is dir.
std::vector<pid_t> ProcessesIn(const std::string& dir);

// Whether the screen shows a picture: far more background colours than any text screen of
// the magazine shows.
bool ShowsPicture(const pty::VtScreen& s);

class PtyRun {
 public:
  struct Options {
    int cols = 80, rows = 25;
    std::string program;            // empty: ProgramPath()
    std::vector<std::string> args;  // argv[1...]
    std::string dir;                // working directory; empty: the test's current one
    // Extra "NAME=value" entries, applied after the defaults TERM=xterm-256color and
    // LANG=C.UTF-8 (COLORTERM, STY, TMUX, DUSKHARBOR_* are removed unless given here).
    // "NAME" alone removes a variable.
    std::vector<std::string> env;
    // Run the program as a shell runs a job: a small parent stays session leader while the
    // program has its own foreground process group, so Ctrl+Z really stops it (a session
    // leader's group is orphaned and the kernel discards SIGTSTP), a hang-up sends it no
    // SIGHUP (only the leader gets one), and resume() brings it back as `fg` does. The run
    // counts as ended only once every process it started has ended; its status is the
    // program's.
    bool job_control = false;
    // The emulator's screen is at most this many columns and rows (0: the window's size),
    // for windows too large to emulate; the pty still reports cols x rows.
    int max_screen = 0;
    // The terminal's answers to queries reach the program this much later, as over a slow
    // link; -1: it never answers.
    int reply_delay_ms = 0;
    // The terminal grows and shrinks its window on request (CSI 8;rows;cols t), as xterm does.
    bool window_ops = false;
  };

  explicit PtyRun(const Options& opts);
  PtyRun() : PtyRun(Options{}) {}
  // Kills the program (SIGKILL) if it still runs.
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  pty::VtScreen& screen() { return screen_; }
  // The program's process (also its process group).
  pid_t pid() const { return proc_; }

  // Bytes as a terminal sends them: "y", "\r", "\x1b" (Esc), "\x1b[A" (Up), "\x03" (Ctrl+C).
  // Output is read meanwhile, so a long send cannot dead-lock against a program that writes.
  void send(std::string_view bytes);
  // Named keys: Esc, Enter, Up, Down, Left, Right, Home, End, PgUp, PgDn, F1..F12.
  void send_key(std::string_view name);
  // SGR mouse report at 0-based cell (col, row): button 0 left, 1 middle, 2 right,
  // 35 for a move with no button; press or release.
  void send_mouse(int col, int row, int button, bool press);

  // How long a wait lasts by default: only the test's patience, generous enough for a loaded
  // machine and a sanitizer build. A check never depends on something happening sooner.
  static constexpr int kPatienceMs = 20000;

  // Read output until pred() holds or timeout_ms passes; true when it held. pred() is also
  // tried every 20 ms without output, so it may look at processes or modes.
  bool wait_until(const std::function<bool()>& pred, int timeout_ms = kPatienceMs);
  // Until utf8 appears anywhere on the screen.
  bool wait_text(std::string_view utf8, int timeout_ms = kPatienceMs);
  // Read output for exactly ms milliseconds (to show that something does NOT happen).
  void pump(int ms);

  // To the program alone.
  void signal(int sig);
  // To the program's process group, as a shell's `kill %job` does.
  void signal_group(int sig);
  // To the terminal's foreground process group, as the terminal sends Ctrl+C, Ctrl+\ or
  // Ctrl+Z (a child program the magazine runs has a group of its own, the foreground one).
  void signal_foreground(int sig);
  // The program is stopped (Ctrl+Z, SIGTSTP, SIGSTOP).
  bool stopped() const;
  // Continues a stopped program: with job_control as `fg` does (the terminal's foreground
  // group back to it, then SIGCONT to the group), else SIGCONT to the program.
  void resume();
  // Sets the pty size; the kernel sends SIGWINCH. The emulator is resized too.
  void resize(int cols, int rows);
  // Hangs up the terminal, as closing a terminal window does. The screen stays readable.
  void close_master();

  // Until the program has ended (its output read to the end); true when it did in time.
  bool wait_exit(int timeout_ms = kPatienceMs);
  bool running() const { return !reaped_; }
  ExitStatus status() const { return status_; }

  // The pty's terminal modes now (only while the master is open).
  termios modes() const;
  // The modes the terminal had before the program started.
  const termios& initial_modes() const { return initial_; }

  // After the program ended: main screen, mouse reporting off, cursor visible, autowrap on
  // (probed last), and the terminal modes as before the start. Empty when all hold, else
  // what is wrong.
  std::string restore_problems();

  // All output bytes so far, for checks on the bytes themselves.
  const std::string& output() const { return output_; }
  // How much output there was when the terminal's latest answers reached the program
  // (std::string::npos before any did).
  size_t replies_sent_at() const { return replies_sent_at_; }
  // When a check failed: the screen text plus cursor and modes, for the failure message.
  std::string dump() const;

 private:
  // One round of reading: waits up to ms for output; false when the output ended.
  bool read_some(int ms);
  void reap(bool block);
  // Answers held back by reply_delay_ms go out once due.
  void send_due_replies();
  // Window operations in the output since the last call, acted on when window_ops is set.
  void act_on_window_ops();

  pty::VtScreen screen_;
  pid_t pid_ = -1;    // the direct child: the program, or the job-control parent
  pid_t proc_ = -1;   // the program
  bool job_control_ = false;
  int max_screen_ = 0;
  bool eof_ = false;
  bool reaped_ = false;
  ExitStatus status_;
  termios initial_{};
  pty::Terminal term_;  // after initial_: opened with those modes
  std::string output_;
  std::string held_;  // output of a frame not yet complete
  int reply_delay_ms_ = 0;
  bool window_ops_ = false;
  std::string late_replies_;
  std::chrono::steady_clock::time_point replies_due_{};
  size_t replies_sent_at_ = std::string::npos;
  size_t ops_scanned_ = 0;  // output before this is looked at for window operations
};

}  // namespace e2e
