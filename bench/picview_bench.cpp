// The picture viewer's cost: the bytes of one repaint for each graphics kind it speaks, in a
// usual window and in the worst one, and the CPU a resize storm costs the viewer, per 10 s.
//
//   bench_picview_bench [--seconds N] [--viewer PROGRAM] [PNG ...]
//
// Without pictures it measures the issue's own (the intro, a feature picture) and a 640x480
// and a 1600x1200 picture of noise, which no compression helps: the worst case. The storm
// resizes the viewer's terminal as fast as it takes them for N seconds (10 by default) and
// reads everything it writes, as a client would, under each graphics kind's answers;
// --viewer runs another build of picview (an older one, to compare).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "picview/options.h"
#include "picview/picture.h"
#include "picview/reader_input.h"
#include "picview/render.h"
#include "pseudo_terminal.h"

namespace {

struct Kind {
  const char* name;
  picview::Graphics graphics;
  const char* answer;  // what the terminal says to the viewer's queries
};

const Kind kKinds[] = {
    {"kitty", picview::Graphics::Kitty, "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c"},
    {"iTerm2", picview::Graphics::Iterm, "\x1bP>|iTerm2 3.5.0\x1b\\\x1b[?62;22c"},
    {"sixel", picview::Graphics::Sixel, "\x1b[?62;4;22c"},
    {"symbols", picview::Graphics::Symbols, "\x1b[?62;22c"},
};

// What the viewer learns from a kind's answers, direct colour proven too: it costs the most
// bytes for symbols.
picview::Probed AnswersFor(const Kind& k) {
  const std::string wire = std::string("\x1bP1+r524742\x1b\\") + k.answer;
  picview::ReaderInput input;
  pc::CapabilityProbe probe;
  input.listen(&probe);
  probe.sent(0);
  input.feed(reinterpret_cast<const uint8_t*>(wire.data()), wire.size(), 0);
  picview::Probed a = picview::Learned(probe, input);
  a.asked = true;
  return a;
}

picview::Picture Noise(int w, int h) {
  picview::Picture p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::mt19937 rng(1);
  for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = (i % 4 == 3) ? 0xFF : static_cast<uint8_t>(rng());
  return p;
}

void Bytes(const std::vector<std::pair<std::string, picview::Picture>>& pictures) {
  // The environment chafa guesses from names no graphics: the kind decides alone.
  setenv("TERM", "xterm-256color", 1);
  for (const char* v : {"COLORTERM", "TERM_PROGRAM", "LC_TERMINAL", "KITTY_WINDOW_ID", "VTE_VERSION",
                        "KONSOLE_VERSION", "WT_SESSION", "MLTERM", "TMUX", "STY", "DUSKHARBOR_COLORS"})
    unsetenv(v);
  const struct {
    const char* name;
    picview::Screen window;
  } windows[] = {
      {"80x25, 10x20 cells", {80, 25, 800, 500}},
      {"80x25, 16x32 cells", {80, 25, 1280, 800}},
      {"300x100, huge pixels", {300, 100, 65535, 65535}},
  };
  std::printf("Bytes of one repaint (the whole frame), by graphics kind\n");
  std::printf("%-26s %-28s %12s %12s %12s %12s\n", "picture", "window", "kitty", "iTerm2", "sixel", "symbols");
  for (const auto& [name, pic] : pictures) {
    for (const auto& w : windows) {
      std::printf("%-26s %-28s", name.c_str(), w.name);
      for (const Kind& k : kKinds) {
        picview::Renderer r(AnswersFor(k));
        picview::Options opt;
        std::printf(" %12zu", r.frame(pic, opt, w.window).size());
      }
      std::printf("\n");
    }
  }
}

double ChildCpuSeconds() {
  struct rusage u {};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Reads whatever the viewer wrote; returns the bytes read.
size_t Drain(int fd, int wait_ms) {
  size_t n = 0;
  for (;;) {
    struct pollfd p {fd, POLLIN, 0};
    if (poll(&p, 1, wait_ms) <= 0 || !(p.revents & POLLIN)) return n;
    char buf[65536];
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got <= 0) return n;
    n += static_cast<size_t>(got);
    wait_ms = 0;
  }
}

void Storm(const char* viewer, const std::string& picture, double seconds) {
  std::printf("Resize storm of %.0f s against %s showing %s (pty, sizes 80x25 to 200x60)\n",
              seconds, viewer, picture.c_str());
  std::printf("%-10s %14s %12s %16s %14s %18s\n", "graphics", "CPU s per 10 s", "resizes", "bytes written",
              "bytes per 10 s", "peak resident KiB");
  for (const Kind& k : kKinds) {
    const double cpu_before = ChildCpuSeconds();
    pty::Terminal term(pty::Size{100, 30});
    if (!term.ok()) return;
    const pid_t pid = term.fork_child();
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      unsetenv("TMUX");
      unsetenv("STY");
      execl(viewer, viewer, "-Q", picture.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const int master = term.master();
    // The queries, then the answers of this kind of terminal.
    std::string seen;
    for (auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         seen.find("\x1b[c") == std::string::npos && std::chrono::steady_clock::now() < limit;) {
      struct pollfd p {master, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<size_t>(n));
    }
    pty::WriteAll(master, k.answer);
    Drain(master, 500);

    size_t bytes = 0;
    long resizes = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      const int cols = 80 + static_cast<int>(resizes % 121), rows = 25 + static_cast<int>(resizes % 36);
      term.resize(pty::Size{cols, rows});
      ++resizes;
      bytes += Drain(master, 0);
    }
    bytes += Drain(master, 600);  // the last size's frame
    pty::WriteAll(master, "k");
    bytes += Drain(master, 300);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i) Drain(master, 100);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    const double cpu = ChildCpuSeconds() - cpu_before;
    struct rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);  // the largest of the viewers run so far
    std::printf("%-10s %14.2f %12ld %16zu %14.0f %18ld\n", k.name, cpu * 10 / seconds, resizes, bytes,
                static_cast<double>(bytes) * 10 / seconds, u.ru_maxrss);
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  const char* viewer = DH_PICVIEW_EXE;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--viewer") == 0 && i + 1 < argc) viewer = argv[++i];
    else files.push_back(argv[i]);
  }
  if (files.empty()) files = {DH_ISSUE_DIR "/DHB3.DAT", DH_ISSUE_DIR "/DHB5.DAT"};

  // The storm first, while this program is small: a viewer's peak resident counts the pages
  // it had from the fork, before its own program was loaded.
  if (seconds > 0) Storm(viewer, files.back(), seconds);
  std::printf("\n");
  std::vector<std::pair<std::string, picview::Picture>> pictures;
  for (const std::string& f : files) {
    picview::Picture p;
    std::string error;
    if (!picview::LoadPicture(f, &p, &error)) {
      std::fprintf(stderr, "%s: %s\n", f.c_str(), error.c_str());
      return 1;
    }
    const size_t slash = f.rfind('/');
    pictures.emplace_back(f.substr(slash == std::string::npos ? 0 : slash + 1) + " " + std::to_string(p.width) +
                              "x" + std::to_string(p.height),
                          std::move(p));
  }
  pictures.emplace_back("noise 640x480", Noise(640, 480));
  pictures.emplace_back("noise 1600x1200", Noise(1600, 1200));
  Bytes(pictures);
  return 0;
}
