// What the terminal backend costs: bytes sent for a full repaint and for a one-cell change,
// and the CPU an idle kbhit loop burns on a real pseudo-terminal.
//   bench_terminal_bench [idle-seconds, default 10]
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "console/conio.h"
#include "pseudo_terminal.h"
#include "platform/machine.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminal_host.h"

namespace {

double Seconds(const timeval& tv) { return tv.tv_sec + tv.tv_usec / 1e6; }

double NowSeconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

void FrameBytes() {
  pc::Machine& m = pc::machine();
  m.set_cursor_visible(false);
  pc::Presenter p;
  std::string out;

  // A busy screen: frames, shades and text in changing colours, like the magazine's menus.
  const uint8_t glyphs[] = {0xC9, 0xCD, 0xBB, 0xBA, 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 'A', 'z', ' '};
  uint32_t seed = 12345;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      seed = seed * 1103515245 + 12345;
      const uint8_t attr = static_cast<uint8_t>((seed >> 16) % 3 == 0 ? (seed >> 20) & 0x7F : 0x1F);
      m.video.put(col, row, glyphs[(seed >> 8) % sizeof glyphs], attr);
    }
  p.render(m, 0, out);
  printf("full repaint, busy 80x25 screen:   %6zu bytes\n", out.size());

  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) m.video.put(col, row, "Plain text "[(col + row) % 11], 0x07);
  p.invalidate();
  p.render(m, 0, out);
  printf("full repaint, plain text screen:   %6zu bytes\n", out.size());

  p.render(m, 0, out);
  printf("unchanged frame:                   %6zu bytes\n", out.size());
  m.video.put(40, 12, 'X', 0x4E);
  p.render(m, 0, out);
  printf("one-cell change:                   %6zu bytes\n", out.size());
}

// The program run on the pty: polls kbhit for `g_seconds` with nothing happening.
double g_seconds = 10;
int IdleKbhit() {
  const double end = NowSeconds() + g_seconds;
  long polls = 0;
  while (NowSeconds() < end) {
    dos::kbhit();
    ++polls;
  }
  fprintf(stderr, "idle loop: %ld kbhit polls\n", polls);
  return 0;
}

void IdleCpu() {
  pty::Terminal term(pty::Size{80, 25});
  if (!term.ok()) {
    perror("opening a pseudo-terminal");
    return;
  }
  // Standard error stays the benchmark's: the loop's poll count is printed there.
  const pid_t pid = term.fork_child(/*keep_stderr=*/true);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    _exit(pc::RunOnTerminal(&IdleKbhit));
  }
  const int master = term.master();
  // Drain the output so the program never blocks on a full pty.
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 1000) < 0) break;
    if ((p.revents & POLLIN) && read(master, buf, sizeof buf) <= 0) break;
    if (p.revents & (POLLHUP | POLLERR)) break;
  }
  int st;
  waitpid(pid, &st, 0);
  term.close_master();
  rusage ru{};
  getrusage(RUSAGE_CHILDREN, &ru);
  printf("idle kbhit loop for %.0f s on a pty:  %.3f s user + %.3f s system CPU\n", g_seconds,
         Seconds(ru.ru_utime), Seconds(ru.ru_stime));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) g_seconds = atof(argv[1]);
  FrameBytes();
  fflush(stdout);
  IdleCpu();
  return 0;
}
