// Terminal bytes per frame beside the least any terminal update could send: the UTF-8 bytes of
// the glyphs of the cells that changed (a cell whose colour alone changed counts too, as a
// terminal can only recolour a cell by writing it again). Everything else in a frame —
// cursor moves, colour changes, the synchronized-output brackets — is overhead over that floor.
// Runs the magazine's own drawing on the virtual clock, with the real presenter at 80x25.
//   bench_frame_bytes_bench [issue-dir]   (default: the build's issue directory)
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "flow/bindings.h"
#include "flow/startup.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "platform/cp437.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/terminal/presenter.h"
#include "viewers/art_viewer.h"
#include "viewers/article_reader.h"
#include "viewers/data_file.h"

namespace {

constexpr uint8_t kDown = 0x50, kPgDn = 0x51;

struct Frame {
  const char* phase;
  size_t bytes;
  int cells;         // cells whose glyph or colours changed
  size_t min_bytes;  // UTF-8 bytes of those cells' glyphs
};

// Records every frame the PC presents: what the presenter sends and what changed.
class Recorder {
 public:
  Recorder() { snapshot(); }

  void frame() {
    pc::Machine& m = pc::machine();
    const uint8_t* mem = m.video.bytes();
    const int rows = std::min(m.video.rows(), pc::kMinRows);
    Frame f{phase, 0, 0, 0};
    for (int row = 0; row < rows; ++row)
      for (int col = 0; col < pc::kColumns; ++col) {
        const int at = pc::VideoMemory::offset(col, row);
        if (!full_ && mem[at] == last_[at] && mem[at + 1] == last_[at + 1]) continue;
        ++f.cells;
        f.min_bytes += Utf8Length(mem[at]);
      }
    full_ = false;
    snapshot();
    presenter_.render(m, m.host().now_us(), out_);
    f.bytes = out_.size();
    if (f.bytes) frames.push_back(f);
  }

  // The terminal's contents are unknown (a resize, a child program): every cell counts.
  void invalidate() {
    presenter_.invalidate();
    full_ = true;
  }

  const char* phase = "";
  std::vector<Frame> frames;

 private:
  static size_t Utf8Length(uint8_t ch) {
    char utf8[4];
    return pc::Cp437ToUtf8(ch, utf8);
  }
  void snapshot() { std::memcpy(last_, pc::machine().video.bytes(), sizeof last_); }

  pc::Presenter presenter_;
  std::string out_;
  uint8_t last_[pc::kVideoBytes];
  bool full_ = true;
};

struct Sum {
  int frames = 0, cells = 0;
  size_t bytes = 0, min_bytes = 0;
  double worst = 0;  // highest bytes/minimum of one frame
};

Sum SumOf(const std::vector<Frame>& frames, const char* phase) {
  Sum s;
  for (const Frame& f : frames) {
    if (std::strcmp(f.phase, phase) != 0) continue;
    ++s.frames;
    s.cells += f.cells;
    s.bytes += f.bytes;
    s.min_bytes += f.min_bytes;
    if (f.min_bytes) s.worst = std::max(s.worst, static_cast<double>(f.bytes) / f.min_bytes);
  }
  return s;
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

std::string DefaultIssueDir() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "issue";
  exe[n] = 0;
  std::string dir(exe);
  dir.resize(dir.rfind('/'));             // .../bench
  return dir.substr(0, dir.rfind('/')) + "/issue";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string issue = argc > 1 ? argv[1] : DefaultIssueDir();
  if (chdir(issue.c_str()) != 0) {
    std::fprintf(stderr, "bench_frame_bytes_bench: no issue directory at %s\n", issue.c_str());
    return 1;
  }

  pc::HeadlessHost host(/*mouse_installed=*/false);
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
  host.on_present = [&] { rec.frame(); };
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
    if (rec.frames.size() > before) rec.frames.back().phase = "box";
  }

  // A selection change: the cheapest thing a key does.
  rec.phase = "select";
  mag::currentselect = 2;
  mag::DrawMenuSelects();
  pc::machine().present();

  // The reader on the longest article: opened, scrolled, left; the main menu drawn again.
  mag::currentmenu = 2;
  mag::currentselect = 1;
  uint64_t t = host.now_ms() + 100;
  host.call_at(t, [&] { rec.phase = "scroll"; });
  for (int i = 0; i < 5; ++i) host.ext_key_at(t += 100, kDown);
  host.ext_key_at(t += 100, kPgDn);
  host.call_at(t += 100, [&] { rec.phase = "back from reader"; });
  host.key_at(t, 27);
  rec.phase = "open reader";
  script_end([] { mag::ShowArticle(); });
  pc::machine().present();

  // An art ad: streamed, the prompt, a key, the main menu again.
  mag::currentmenu = 3;
  mag::currentselect = 1;
  t = host.now_ms() + 3000;
  host.call_at(t, [&] { rec.phase = "back from art"; });
  host.key_at(t, ' ');
  rec.phase = "art";
  script_end([] { mag::ShowAAscii(); });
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
  Print("reader: scroll frame (Down, PgDn)", SumOf(rec.frames, "scroll"));
  Print("main menu redrawn over the reader, per frame", SumOf(rec.frames, "back from reader"));
  Print("art ad stream and prompt, per frame", SumOf(rec.frames, "art"));
  Print("main menu redrawn over the art, per frame", SumOf(rec.frames, "back from art"));
  const Sum pop = SumOf(rec.frames, "popup");
  const Sum full = SumOf(rec.frames, "full");
  std::printf("pop-up animation: %.2fx the minimum (target 1.2x); full main-menu repaint: %zu "
              "bytes, %.2fx its minimum of %zu\n",
              pop.min_bytes ? static_cast<double>(pop.bytes) / pop.min_bytes : 0.0, full.bytes,
              full.min_bytes ? static_cast<double>(full.bytes) / full.min_bytes : 0.0,
              full.min_bytes);
  host.on_present = nullptr;
  return 0;
}
