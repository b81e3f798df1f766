/*
 * Starts a private Xvfb, spawns a terminal on it in its own process group, and reads the screen
 * back by running xwd and decoding its dump into 0xRRGGBB pixels, with input sent through xdotool.
 * Display::start must succeed before an Xterm is built, because Xterm takes the display's name for
 * DISPLAY and keeps a reference to the Display for screenshots and xdotool. Xterm maps a cell to a
 * pixel box from a cell size and origin (the defaults, or what measure() finds). wait_for polls
 * screenshots into last_, and count(), colours() and the measure() predicate examine those shots.
 * Children get stdin and stderr on /dev/null.
 */
#include "x_session.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace xt {
namespace {

uint64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Monotonic time, so deadlines built on it are unaffected by changes to the wall clock.
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000;
}

// Child side of a spawn: environment, directory, then exec; never returns.
[[noreturn]] void Exec(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& dir) {
  for (const std::string& e : env) {
    const size_t eq = e.find('=');
    // An entry whose only '=' is its last character, e.g. "TMUX=", unsets the variable instead of
    // setting it empty; otherwise everything after the first '=' is the value.
    if (eq == e.size() - 1) unsetenv(e.substr(0, eq).c_str());
    else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
  // Exit code 127, the same as a failed exec, so a bad directory shows up to Wait as a nonzero
  // status.
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  std::vector<char*> args;
  // The c_str pointers stay valid because argv is not touched again before exec replaces the
  // process.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& dir, int stdout_fd) {
  // A failed fork returns -1, which RunEnv checks and which Xterm's destructor and running() skip
  // through their pid_ > 0 tests.
  const pid_t pid = fork();
  if (pid == 0) {
    if (stdout_fd >= 0) dup2(stdout_fd, 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    // Stdout goes to /dev/null only when the caller passed no descriptor for it.
    if (stdout_fd < 0) dup2(null, 1);
    dup2(null, 2);
    setpgid(0, 0);  // killed as a group: xterm, the magazine and its viewer
    Exec(argv, env, dir);
  }
  return pid;
}

int Wait(int pid) {
  int st = 0;
  // Retries when a signal interrupts the wait; a child killed by a signal yields -1, like a failed
  // wait.
  while (waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

int RunEnv(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string* out) {
  int fds[2];
  // With O_CLOEXEC the original pipe ends close at exec, while the dup2 copy on fd 1 survives it.
  // The parent also closes its write end, so read sees EOF once the child exits.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  const int pid = Spawn(argv, env, "", fds[1]);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return -1;
  }
  char buf[65536];
  // Reads until EOF; an error other than EINTR stops the loop with whatever was read.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (out) out->append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  return Wait(pid);
}

// Big-endian 32-bit field; callers keep at + 4 within the string, as the 100-byte minimum covers
// every header offset read.
uint32_t Be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Counts trailing zero bits, e.g. 0xFF0000 gives 16; a zero mask gives 0.
int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}

// An xwd dump of a 24-bit TrueColor screen: four bytes a pixel, or three where a window of
// another visual is on the screen (VTE's 32-bit one makes xwd compose the screen).
bool ParseXwd(const std::string& d, Shot* shot) {
  if (d.size() < 100) return false;
  const uint32_t header = Be32(d, 0), w = Be32(d, 16), h = Be32(d, 20), order = Be32(d, 28),
                 bpp = Be32(d, 44), line = Be32(d, 48), rmask = Be32(d, 56), gmask = Be32(d, 60),
                 bmask = Be32(d, 64), ncolors = Be32(d, 76);
  // The 8192 caps keep w * h and line * h small, and line >= w * bytes ensures each row holds w
  // whole pixels.
  if ((bpp != 32 && bpp != 24) || w == 0 || h == 0 || w > 8192 || h > 8192 || line < w * (bpp / 8)) return false;
  // Pixel data follows the header and 12 bytes per colormap entry.
  const size_t start = header + size_t{ncolors} * 12;
  if (d.size() < start + size_t{line} * h) return false;
  shot->w = static_cast<int>(w);
  shot->h = static_cast<int>(h);
  shot->px.resize(size_t{w} * h);
  const auto* p = reinterpret_cast<const unsigned char*>(d.data() + start);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const size_t bytes = bpp / 8;
      const unsigned char* q = p + size_t{y} * line + size_t{x} * bytes;
      uint32_t v = 0;
      // Byte order 0 puts byte i at bits 8i (least significant first), e.g. 24-bit bytes 10 20 30
      // give v = 0x302010; any other order reverses them.
      for (size_t i = 0; i < bytes; ++i) v |= uint32_t{q[order == 0 ? i : bytes - 1 - i]} << (8 * i);
      // With masks 0xFF0000, 0xFF00 and 0xFF, v = 0x302010 yields r 0x30, g 0x20, b 0x10, stored
      // again as 0x302010.
      const uint32_t r = (v & rmask) >> Shift(rmask), g = (v & gmask) >> Shift(gmask),
                     b = (v & bmask) >> Shift(bmask);
      shot->px[size_t{y} * w + x] = r << 16 | g << 8 | b;
    }
  return true;
}

}  // namespace

bool Shot::save_png(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng errors longjmp here; both structs and the file are released before returning false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // One RGB row of w * 3 bytes, reused for each line.
  std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t v = at(x, y);
      row[x * 3] = static_cast<unsigned char>(v >> 16);
      row[x * 3 + 1] = static_cast<unsigned char>(v >> 8);
      row[x * 3 + 2] = static_cast<unsigned char>(v);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

int Run(const std::vector<std::string>& argv, std::string* out) { return RunEnv(argv, {}, out); }

bool Display::start(std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    setpgid(0, 0);
    // The child's copy of the write end is not close-on-exec, so Xvfb inherits it under the number
    // passed to -displayfd.
    execlp("Xvfb", "Xvfb", "-displayfd", std::to_string(fds[1]).c_str(), "-screen", "0",
           "1280x1024x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  pid_ = pid;
  // Xvfb writes the display number once it accepts clients.
  std::string number;
  // Reads one character at a time until a newline, EOF, a read error or the 20-second deadline.
  const uint64_t until = NowMs() + 20000;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const uint64_t now = NowMs();
    if (now >= until || poll(&p, 1, static_cast<int>(until - now)) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  // Empty when Xvfb exited, failed to exec or printed nothing in time.
  if (number.empty()) {
    *why = "Xvfb did not start (is the xvfb package installed?)";
    return false;
  }
  name_ = ":" + number;
  return true;
}

Display::~Display() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    Wait(pid_);
  }
}

bool Display::screenshot(Shot* shot) const {
  std::string data;
  if (RunEnv({"xwd", "-root", "-silent"}, {"DISPLAY=" + name_}, &data) != 0) return false;
  return ParseXwd(data, shot);
}

bool Display::xdotool(const std::vector<std::string>& args, std::string* out) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunEnv(argv, {"DISPLAY=" + name_}, out) == 0;
}

// The fixed font's pixel size 20 and average width 100 (tenths of a pixel), with -b 0, -bw 0 and
// +0+0, give 10x20 cells from the screen's corner, matching the defaults of cell_w_, cell_h_,
// left_ and top_ without measure().
Xterm::Xterm(const Display& d, const Options& o) : d_(d) {
  std::vector<std::string> argv = o.terminal;
  if (argv.empty()) {
    argv = {"xterm", "-fn", "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1", "-b", "0", "-bw", "0", "-u8",
            "-geometry", std::to_string(o.cols) + "x" + std::to_string(o.rows) + "+0+0"};
    argv.insert(argv.end(), o.xterm_args.begin(), o.xterm_args.end());
    argv.push_back("-e");
  }
  argv.insert(argv.end(), o.command.begin(), o.command.end());
  // The empty entries unset these variables, and o.env is applied after them, so it can set them
  // again (e.g. COLORTERM=truecolor).
  std::vector<std::string> env{"DISPLAY=" + d.name(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COLORTERM=",
                               "DUSKHARBOR_COLORS=", "STY=", "TMUX="};
  env.insert(env.end(), o.env.begin(), o.env.end());
  pid_ = Spawn(argv, env, o.dir, -1);
}

Xterm::~Xterm() {
  if (pid_ > 0) {
    // A negative pid signals the whole process group made by setpgid in Spawn, so the program the
    // terminal runs is stopped too.
    kill(-pid_, SIGTERM);
    Wait(pid_);
  }
}

bool Xterm::running() {
  if (pid_ <= 0) return false;
  int st;
  // Reaps the child once it has exited; pid_ then becomes -1, so the destructor neither signals
  // nor waits.
  if (waitpid(pid_, &st, WNOHANG) == pid_) pid_ = -1;
  return pid_ > 0;
}

bool Xterm::measure(int cols, int rows, int limit_ms) {
  // The lit box, the same in two screenshots in a row once the terminal has drawn it all.
  Box last{0, 0, 0, 0};
  const auto lit_box = [&](const Shot& s) {
    // Starts inverted (x0 = w, x1 = 0), so the first lit pixel sets the box. A black screen leaves
    // x1 <= x0, which never counts as stable.
    Box b{s.w, s.h, 0, 0};
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x)
        if (s.at(x, y) != 0) b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
    const bool same = b.x1 > b.x0 && b.x0 == last.x0 && b.y0 == last.y0 && b.x1 == last.x1 && b.y1 == last.y1;
    last = b;
    return same;
  };
  if (!wait_for("measure", lit_box, limit_ms)) return false;
  // Fractional cells, e.g. 803 lit pixels across 80 columns give 10.0375.
  cell_w_ = double(last.x1 - last.x0) / cols;
  cell_h_ = double(last.y1 - last.y0) / rows;
  left_ = last.x0;
  top_ = last.y0;
  return true;
}

Xterm::Box Xterm::cell(int col, int row) const {
  // Rounds inward so the box holds only whole pixels, e.g. cell_w_ 10.5 with left_ 0 gives column
  // 1 as x 11 to 21.
  return {static_cast<int>(std::ceil(left_ + col * cell_w_)), static_cast<int>(std::ceil(top_ + row * cell_h_)),
          static_cast<int>(std::floor(left_ + (col + 1) * cell_w_)), static_cast<int>(std::floor(top_ + (row + 1) * cell_h_))};
}

int Xterm::area(int col, int row) const {
  const Box b = cell(col, row);
  return (b.x1 - b.x0) * (b.y1 - b.y0);
}

bool Xterm::wait_for(const std::string& name, const std::function<bool(const Shot&)>& pred, int limit_ms) {
  const uint64_t until = NowMs() + static_cast<uint64_t>(limit_ms);
  bool ok = false;
  for (;;) {
    if (d_.screenshot(&last_) && pred(last_)) {
      ok = true;
      break;
    }
    if (NowMs() >= until) break;
    usleep(100'000);  // between polls of a condition, not a guess at how long it takes
  }
  const char* test_dir = std::getenv("XTERM_SHOTS");
  // Saved whether or not pred held, under XTERM_SHOTS or else the working directory.
  last_.save_png(std::string(test_dir ? test_dir : ".") + "/" + name + ".png");
  return ok;
}

int Xterm::count(const Shot& s, int col, int row, uint32_t rgb) const {
  int n = 0;
  const Box b = cell(col, row);
  // Clipped to the screenshot so cells beyond its edge are never read.
  for (int y = b.y0; y < b.y1 && y < s.h; ++y)
    for (int x = b.x0; x < b.x1 && x < s.w; ++x) n += s.at(x, y) == rgb;
  return n;
}

int Xterm::colours(const Shot& s, int col, int row) const {
  std::set<uint32_t> seen;
  const Box b = cell(col, row);
  for (int y = b.y0; y < b.y1 && y < s.h; ++y)
    for (int x = b.x0; x < b.x1 && x < s.w; ++x) seen.insert(s.at(x, y));
  return static_cast<int>(seen.size());
}

bool Xterm::key(const std::string& name) {
  // The pointer inside the window gives it the keyboard (no window manager: focus follows it).
  return d_.xdotool({"mousemove", "400", "200"}) && d_.xdotool({"key", name});
}

bool Xterm::click(int col, int row) {
  // Aims at the cell's centre from x() and y(), which use the cell size and origin found by
  // measure() or the defaults.
  return d_.xdotool({"mousemove", std::to_string(x(col)), std::to_string(y(row))}) &&
         d_.xdotool({"click", "1"});
}

}  // namespace xt
