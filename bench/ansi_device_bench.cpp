// Throughput of the console device in MB per CPU second: plain text and colour-heavy ANSI
// art, written in large blocks (the fast path) and byte by byte (as standard output feeds it).
// Beside it, the peer: libvterm (its screen layer on, 80x25, as a terminal would run it) given
// the same bytes in the same blocks.
#include <time.h>
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/machine.h"

namespace {

// Lines of 70 printable characters ended by CR LF, as a text file reads.
std::string PlainText(size_t bytes) {
  std::string s;
  s.reserve(bytes + 128);
  uint32_t seed = 1;
  while (s.size() < bytes) {
    for (int i = 0; i < 70; ++i) {
      seed = seed * 1103515245u + 12345u;
      s.push_back(static_cast<char>(' ' + (seed >> 16) % 95));
    }
    s += "\r\n";
  }
  return s;
}

// A synthetic art scroller: every few cells a colour change (often several parameters),
// shade and block glyphs, cursor-forward runs of blanks, rows ended by CR LF, now and then
// a positioned redraw as in ANSiMations.
std::string ColourArt(size_t bytes) {
  static const char kGlyphs[] = "\xb0\xb1\xb2\xdb\xdc\xdf\xdd\xde\xc4\xcd\xfe ";
  std::string s = "\x1b[0m\x1b[2J";
  s.reserve(bytes + 256);
  uint32_t seed = 7;
  auto rnd = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  while (s.size() < bytes) {
    int col = 0;
    while (col < 79) {
      switch (rnd(4)) {
        case 0: s += "\x1b[0;" + std::to_string(30 + rnd(8)) + ";" + std::to_string(40 + rnd(8)) + "m"; break;
        case 1: s += "\x1b[1;" + std::to_string(30 + rnd(8)) + "m"; break;
        case 2: {
          const int n = 1 + static_cast<int>(rnd(4));
          s += "\x1b[" + std::to_string(n) + "C";
          col += n;
          break;
        }
        default: break;
      }
      const int run = 1 + static_cast<int>(rnd(5));
      for (int i = 0; i < run && col < 79; ++i, ++col) s.push_back(kGlyphs[rnd(sizeof kGlyphs - 1)]);
    }
    s += "\x1b[0m\r\n";
    if (rnd(16) == 0) s += "\x1b[" + std::to_string(1 + rnd(25)) + ";" + std::to_string(1 + rnd(80)) + "H";
  }
  return s;
}

// Thread CPU time, so that other work on a shared machine does not count against the device.
double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Best of `reps` runs.
template <typename F>
double MegabytesPerSecond(size_t bytes, int reps, F&& f) {
  double best = 0;
  for (int r = 0; r < reps; ++r) {
    const double t0 = CpuSeconds();
    f();
    const double s = CpuSeconds() - t0;
    const double mbs = static_cast<double>(bytes) / 1e6 / s;
    if (mbs > best) best = mbs;
  }
  return best;
}

void Report(const char* name, const std::string& data) {
  pc::AnsiDevice& dev = pc::machine().ansi;
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const size_t n = data.size();
  const double bulk = MegabytesPerSecond(n, 5, [&] { dev.write(p, n); });
  const double bytewise = MegabytesPerSecond(n, 3, [&] {
    for (size_t i = 0; i < n; ++i) dev.write(p[i]);
  });
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 0);  // code page bytes, as the device reads them
  VTermScreen* screen = vterm_obtain_screen(vt);
  static const VTermScreenCallbacks kNoCallbacks{};
  vterm_screen_set_callbacks(screen, &kNoCallbacks, nullptr);
  vterm_screen_reset(screen, 1);
  // In blocks of 64 KiB, as a terminal reads them from its pseudo-terminal.
  const double peer = MegabytesPerSecond(n, 3, [&] {
    for (size_t at = 0; at < n; at += 65536)
      vterm_input_write(vt, data.data() + at, std::min<size_t>(65536, n - at));
    char sink[256];
    while (vterm_output_read(vt, sink, sizeof sink) > 0) {
    }
  });
  vterm_free(vt);
  std::printf("%-12s %6.1f MB  block writes %8.1f MB/s   byte writes %8.1f MB/s   "
              "libvterm block writes %8.1f MB/s\n",
              name, static_cast<double>(n) / 1e6, bulk, bytewise, peer);
}

}  // namespace

int main() {
  pc::machine().power_on();
  Report("plain text", PlainText(64u << 20));
  Report("colour art", ColourArt(32u << 20));
  return 0;
}
