// Terminal bytes per frame beside the least any terminal update could send: the UTF-8 bytes of
// the glyphs of the cells that changed (a cell whose colour alone changed counts too, as a
// terminal can only recolour a cell by writing it again). Everything else in a frame —
// cursor moves, colour changes, the synchronized-output brackets — is overhead over that floor.
// Runs the magazine's own drawing on the virtual clock, with the real presenter at 80x25 and
// the xterm profile. From the reader on, the magazine has a mouse and its pointer stands in
// the article's text (where the reader puts it), as when reading with a hand on the mouse:
// every line scroll then moves rows the pointer's cell makes differ. Beside it, the peer: ncursesw given the same screens frame by frame
// (newterm "xterm-256color" on a pipe, the 16 colours as pairs, the same UTF-8 glyphs, one
// doupdate per frame). Both byte streams go through libvterm and are checked, frame by frame,
// to show exactly the PC's screen.
//   bench_frame_bytes_bench [issue-dir]   (default: the build's issue directory)
#include <fcntl.h>
#include <time.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "flow/bindings.h"
#include "flow/startup.h"
#include "menu/display_modes.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "menu/screens.h"
#include "mouse/mouse.h"
#include "platform/cp437.h"
#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/vga_look.h"
#include "viewers/art_viewer.h"
#include "viewers/article_reader.h"
#include "viewers/data_file.h"
#include "peers/curses_peer.h"
#include "vterm_screen.h"

namespace {

using pc::scan::kDown;
using pc::scan::kPgDn;
using pc::scan::kPgUp;
using pc::scan::kUp;
constexpr int kRows = pc::kMinRows;

// A cell as it is seen: a glyph nobody can see (a blank, a glyph in its background colour,
// a blinking one in its off phase) is a light grey space.
using Visible = peers::Cell;

void VisibleScreen(const pc::Machine& m, uint64_t now_us, Visible (&out)[kRows][pc::kColumns]) {
  const bool blink_off = pc::BlinkOff(now_us);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < pc::kColumns; ++col) {
      const pc::CellLook look = pc::LookAt(m, col, row, blink_off);
      const bool hidden = pc::BlankGlyph(look.glyph) || look.fg == look.bg;
      out[row][col] = hidden ? Visible{U' ', 7, look.bg}
                             : Visible{pc::kCp437ToUnicode[look.glyph], look.fg, look.bg};
    }
}

// Cells of the terminal that differ from the screen (a blank's foreground does not count).
int Mismatches(const pty::VtScreen& vt, const Visible (&want)[kRows][pc::kColumns]) {
  int bad = 0;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < pc::kColumns; ++col) {
      const pty::Cell c = vt.cell(col, row);
      const Visible& w = want[row][col];
      if (pty::DosBg(c) != w.bg) {
        ++bad;
      } else if (w.ch == U' ') {
        bad += !(c.ch == 0 || c.ch == U' ' || pty::DosFg(c) == w.bg);
      } else {
        bad += c.ch != w.ch || pty::DosFg(c) != w.fg;
      }
    }
  return bad;
}

// Thread CPU time in microseconds.
double CpuUs() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) * 1e-3;
}

struct Frame {
  const char* phase;
  const char* klass;  // the row of the comparison table
  size_t bytes;
  size_t peer_bytes;
  int cells;         // cells whose glyph or colours changed
  size_t min_bytes;  // UTF-8 bytes of those cells' glyphs
};

// Records every frame the PC presents: what the presenter sends, what ncurses sends for the
// same screen, and what changed.
class Recorder {
 public:
  Recorder() {
    presenter_.set_profile(pc::XtermProfile());
    vt_.feed("\x1b[?7l");  // autowrap off, as the host's set-up sequence leaves it
    peer_vt_.feed(peer_.setup());
    snapshot();
  }

  void frame() {
    pc::Machine& m = pc::machine();
    const uint8_t* mem = m.video.bytes();
    const int rows = std::min(m.video.rows(), kRows);
    const uint64_t now = m.host().now_us();
    Frame f{phase, klass ? klass : phase, 0, 0, 0, 0};
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < pc::kColumns; ++col) {
        const int at = pc::VideoMemory::offset(col, row);
        if (!full_ && mem[at] == last_[at] && mem[at + 1] == last_[at + 1]) continue;
        ++f.cells;
        f.min_bytes += Utf8Length(mem[at]);
      }
    const double t0 = CpuUs();
    presenter_.render(m, now, out_);
    cpu_us += CpuUs() - t0;
    vt_.feed(out_);
    f.bytes = out_.size();
    Visible screen[kRows][pc::kColumns];
    VisibleScreen(m, now, screen);
    const bool changed = f.bytes || full_ ||
                         std::memcmp(&screen, &shown_, sizeof screen) != 0 ||
                         m.cursor().col != cursor_.col || m.cursor().row != cursor_.row ||
                         m.cursor().visible != cursor_.visible;
    if (changed) {
      const double t1 = CpuUs();
      const std::string& bytes = peer_.frame(&screen[0][0], m.cursor().col, m.cursor().row,
                                             m.cursor().visible && m.cursor().row < kRows, full_);
      peer_cpu_us += CpuUs() - t1;
      peer_vt_.feed(bytes);
      f.peer_bytes = bytes.size();
    }
    std::memcpy(&shown_, &screen, sizeof screen);
    cursor_ = m.cursor();
    full_ = false;
    snapshot();
    if (const int bad = Mismatches(vt_, screen)) {
      std::fprintf(stderr, "presenter: %d cells wrong after a frame of %s\n", bad, f.klass);
      ++faults;
    }
    if (const int bad = Mismatches(peer_vt_, screen)) {
      std::fprintf(stderr, "ncurses: %d cells wrong after a frame of %s\n", bad, f.klass);
      ++faults;
    }
    if (f.bytes || f.peer_bytes) frames.push_back(f);
  }

  // The terminal's contents are unknown (a resize, a child program): every cell counts.
  void invalidate() {
    presenter_.invalidate();
    full_ = true;
  }

  const char* phase = "";
  const char* klass = nullptr;  // when null, the phase
  std::vector<Frame> frames;
  int faults = 0;
  double cpu_us = 0, peer_cpu_us = 0;  // spent in the presenter / in ncurses (with its pipe)

 private:
  static size_t Utf8Length(uint8_t ch) {
    char utf8[4];
    return pc::Cp437ToUtf8(ch, utf8);
  }
  void snapshot() { std::memcpy(last_, pc::machine().video.bytes(), sizeof last_); }

  pc::Presenter presenter_;
  pty::VtScreen vt_{80, 25};
  peers::CursesPeer peer_;
  pty::VtScreen peer_vt_{80, 25};
  std::string out_;
  uint8_t last_[pc::kVideoBytes];
  Visible shown_[kRows][pc::kColumns] = {};
  pc::Cursor cursor_;
  bool full_ = true;
};

struct Sum {
  int frames = 0, cells = 0;
  size_t bytes = 0, peer_bytes = 0, min_bytes = 0;
  double worst = 0;  // highest bytes/minimum of one frame
};

template <typename Pred>
Sum SumWhere(const std::vector<Frame>& frames, Pred&& pred) {
  Sum s;
  for (const Frame& f : frames) {
    if (!pred(f)) continue;
    ++s.frames;
    s.cells += f.cells;
    s.bytes += f.bytes;
    s.peer_bytes += f.peer_bytes;
    s.min_bytes += f.min_bytes;
    if (f.min_bytes) s.worst = std::max(s.worst, static_cast<double>(f.bytes) / f.min_bytes);
  }
  return s;
}
Sum SumOf(const std::vector<Frame>& frames, const char* phase) {
  return SumWhere(frames, [&](const Frame& f) { return std::strcmp(f.phase, phase) == 0; });
}
Sum ClassOf(const std::vector<Frame>& frames, const char* klass) {
  return SumWhere(frames, [&](const Frame& f) { return std::strcmp(f.klass, klass) == 0; });
}

void Print(const char* label, const Sum& s) {
  if (!s.frames) {
    std::printf("  %-44s (no frames)\n", label);
    return;
  }
  std::printf("  %-44s %3d %7.1f %7.1f %7.1f %6.2fx %6.2fx\n", label, s.frames,
              static_cast<double>(s.bytes) / s.frames, static_cast<double>(s.cells) / s.frames,
              static_cast<double>(s.min_bytes) / s.frames,
              s.min_bytes ? static_cast<double>(s.bytes) / s.min_bytes : 0.0, s.worst);
}

void PrintPeer(const char* label, const Sum& s) {
  std::printf("  %-40s %4d %9zu %9zu %7.2fx\n", label, s.frames, s.bytes, s.peer_bytes,
              s.peer_bytes ? static_cast<double>(s.bytes) / s.peer_bytes : 0.0);
}

std::string DefaultIssueDir() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "issue";
  exe[n] = 0;
  std::string dir(exe);
  dir.resize(dir.rfind('/'));             // .../bench
  return dir.substr(0, dir.rfind('/')) + "/issue";
}

// Sorts the art viewer's frames: the clear, the picture drawn, the picture scrolling, and the
// prompt's small frames.
const char* ArtClass(const pc::Machine& m, const uint8_t* before) {
  const uint8_t* mem = m.video.bytes();
  bool blank = true;
  int changed = 0;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < pc::kColumns; ++col) {
      const int at = pc::VideoMemory::offset(col, row);
      blank = blank && (mem[at] == ' ' || mem[at] == 0) && (mem[at + 1] & 0x70) == 0;
      changed += mem[at] != before[at] || mem[at + 1] != before[at + 1];
    }
  if (blank) return "art: screen cleared";
  if (changed <= pc::kColumns) return "art: prompt frames";
  // Rows that now show what a lower row showed before: the picture scrolled.
  for (int by = 1; by < kRows / 2; ++by) {
    int same = 0;
    for (int row = 0; row + by < kRows; ++row)
      same += std::memcmp(mem + pc::VideoMemory::offset(0, row),
                          before + pc::VideoMemory::offset(0, row + by), pc::kRowBytes) == 0;
    if (same >= kRows / 2) return "art: picture scrolls";
  }
  return "art: picture drawn";
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  const std::string issue = argc > 1 ? argv[1] : DefaultIssueDir();
  if (chdir(issue.c_str()) != 0) {
    std::fprintf(stderr, "bench_frame_bytes_bench: no issue directory at %s\n", issue.c_str());
    return 1;
  }

  pc::HeadlessHost host(/*mouse_installed=*/true);
  mag::ResetAll();
  dos::console_reset();
  dos::stdout_reset();
  mag::GoMenu1();
  mag::InitVars();
  mag::dfp = dos::fopen(mag::datafile1, "rb");
  if (!mag::dfp) {
    std::fprintf(stderr, "bench_frame_bytes_bench: %s/%s cannot be read\n", issue.c_str(),
                 mag::datafile1);
    return 1;
  }

  Recorder rec;
  uint8_t art_before[pc::kVideoBytes];
  host.on_present = [&] {
    if (std::strcmp(rec.phase, "art") == 0) {
      rec.klass = ArtClass(pc::machine(), art_before);
      std::memcpy(art_before, pc::machine().video.bytes(), sizeof art_before);
    }
    rec.frame();
  };
  auto script_end = [&](auto&& run) {
    try {
      run();
    } catch (const pc::ScriptEnd&) {
    }
  };

  // The main menu as start-up leaves it; then a full repaint of it (after a resize or a
  // picture), which the presenter starts with a screen clear.
  rec.phase = "first";
  mag::DrawMainMenu();
  pc::machine().present();
  rec.phase = "full";
  rec.invalidate();
  pc::machine().present();

  // Three menu switches: the erase, the pop-up animation, the finished box.
  for (int i = 0; i < 3; ++i) {
    mag::currentmenu = mag::currentmenu % mag::kMenus + 1;
    mag::currentselect = 1;
    rec.phase = "erase";
    mag::EraseMenu();
    mag::DrawToolBar();
    // DrawMenu presents once per animation step; the last frame is the finished box.
    rec.phase = "popup";
    const size_t before = rec.frames.size();
    mag::DrawMenu();
    pc::machine().present();
    if (rec.frames.size() > before) rec.frames.back().phase = rec.frames.back().klass = "box";
  }

  // A selection change: the cheapest thing a key does.
  rec.phase = "select";
  mag::currentselect = 2;
  mag::DrawMenuSelects();
  pc::machine().present();

  // The reader on the longest article: opened, read line by line and by pages, back up,
  // left; the main menu drawn again. The pointer is on from here, at the reader's starting
  // place inside the text, and stays where it is while the text moves under it.
  mag::Mouse = mag::InitMouse();
  mag::ShowMouse();  // as start-up leaves it: every hide of the magazine's is paired with a show
  mag::currentmenu = 2;
  mag::currentselect = 1;
  uint64_t t = host.now_ms() + 100;
  host.call_at(t, [&] { rec.phase = "scroll"; });
  for (int i = 0; i < 5; ++i) host.ext_key_at(t += 100, kDown);
  host.call_at(t += 50, [&] { rec.phase = "page"; });
  host.ext_key_at(t += 100, kPgDn);
  host.call_at(t += 50, [&] { rec.phase = "scroll"; });
  for (int i = 0; i < 20; ++i) host.ext_key_at(t += 100, kDown);
  host.call_at(t += 50, [&] { rec.phase = "page"; });
  for (int i = 0; i < 2; ++i) host.ext_key_at(t += 100, kPgDn);
  host.ext_key_at(t += 100, kPgUp);
  host.call_at(t += 50, [&] { rec.phase = "scroll"; });
  for (int i = 0; i < 5; ++i) host.ext_key_at(t += 100, kUp);
  host.call_at(t += 100, [&] { rec.phase = "back from reader"; });
  host.key_at(t, 27);
  rec.phase = "open reader";
  script_end([] { mag::ShowArticle(); });
  pc::machine().present();

  // An art ad: streamed, the prompt, a key, the main menu again.
  mag::currentmenu = 3;
  mag::currentselect = 1;
  t = host.now_ms() + 3000;
  host.call_at(t, [&] {
    rec.phase = "back from art";
    rec.klass = nullptr;
  });
  host.key_at(t, ' ');
  rec.phase = "art";
  std::memcpy(art_before, pc::machine().video.bytes(), sizeof art_before);
  script_end([] { mag::ShowAAscii(); });
  rec.klass = nullptr;
  pc::machine().present();

  // The closing: the screen scrolled away line by line, then the closing slide.
  rec.phase = "closing";
  host.key_at(host.now_ms() + 2000, ' ');
  script_end([] {
    dos::gotoxy(1, 25);
    for (int i = 0; i < 25; ++i) {
      dos::printf("\n");
      dos::delay(15);
    }
    mag::NormalText();
    dos::clrscr();
    mag::ShowCloser();
    dos::gotoxy(32, 25);
    dos::cprintf("Press a key to quit!");
    dos::getch();
  });
  pc::machine().present();

  std::printf("Terminal bytes per frame (80x25, 16 colours); minimum = UTF-8 bytes of the changed "
              "cells' glyphs\n");
  std::printf("  %-44s %3s %7s %7s %7s %7s %7s\n", "", "n", "bytes", "cells", "minimum", "ratio",
              "worst");
  Print("main menu, first paint from a blank screen", SumOf(rec.frames, "first"));
  Print("main menu, full repaint (terminal cleared)", SumOf(rec.frames, "full"));
  Print("menu switch: erase frame", SumOf(rec.frames, "erase"));
  Print("menu switch: pop-up animation frame", SumOf(rec.frames, "popup"));
  Print("menu switch: finished box with items", SumOf(rec.frames, "box"));
  Print("selection change (Up/Down)", SumOf(rec.frames, "select"));
  Print("reader: opening frames", SumOf(rec.frames, "open reader"));
  Print("reader: scroll by one line (Down, Up)", SumOf(rec.frames, "scroll"));
  Print("reader: page (PgDn, PgUp)", SumOf(rec.frames, "page"));
  Print("main menu redrawn over the reader, per frame", SumOf(rec.frames, "back from reader"));
  Print("art ad stream and prompt, per frame", SumOf(rec.frames, "art"));
  Print("main menu redrawn over the art, per frame", SumOf(rec.frames, "back from art"));
  Print("closing: scrolled away, the slide", SumOf(rec.frames, "closing"));
  const Sum pop = SumOf(rec.frames, "popup");
  const Sum full = SumOf(rec.frames, "full");
  std::printf("pop-up animation: %.2fx the minimum (target 1.2x); full main-menu repaint: %zu "
              "bytes, %.2fx its minimum of %zu\n",
              pop.min_bytes ? static_cast<double>(pop.bytes) / pop.min_bytes : 0.0, full.bytes,
              full.min_bytes ? static_cast<double>(full.bytes) / full.min_bytes : 0.0,
              full.min_bytes);

  std::printf("\nThe presenter beside ncursesw (doupdate, xterm-256color) on the same frames, "
              "total bytes\n");
  std::printf("  %-40s %4s %9s %9s %8s\n", "frame class", "n", "presenter", "ncurses", "ratio");
  const char* const kClasses[][2] = {
      {"first", "first paint"},
      {"full", "full repaint after invalidate"},
      {"erase", "menu switch: erase"},
      {"popup", "pop-up animation frame"},
      {"box", "pop-up finished box"},
      {"select", "selection change"},
      {"open reader", "reader opened"},
      {"scroll", "reader scroll by one line"},
      {"page", "reader page down/up"},
      {"back from reader", "main menu over the reader"},
      {"art: screen cleared", "art: screen cleared"},
      {"art: picture drawn", "art: picture drawn"},
      {"art: picture scrolls", "art: picture scrolls"},
      {"art: prompt frames", "art: prompt frames"},
      {"back from art", "main menu over the art"},
      {"closing", "closing: scroll away and slide"},
  };
  for (const auto& c : kClasses) PrintPeer(c[1], ClassOf(rec.frames, c[0]));
  PrintPeer("whole session", SumWhere(rec.frames, [](const Frame&) { return true; }));
  const size_t n = std::max<size_t>(rec.frames.size(), 1);
  std::printf("CPU per frame: presenter %.1f us, ncurses %.1f us (including its pipe writes)\n",
              rec.cpu_us / static_cast<double>(n), rec.peer_cpu_us / static_cast<double>(n));
  if (rec.faults)
    std::printf("CHECK FAILED: %d frames did not rebuild the screen (see above)\n", rec.faults);
  else
    std::printf("both streams rebuilt every frame exactly (checked through libvterm)\n");
  host.on_present = nullptr;
  return rec.faults ? 1 : 0;
}
