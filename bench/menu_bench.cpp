// Bytes a terminal receives while the main menu changes: the first full paint, then every
// frame of a menu switch (the erase, each step of the pop-up animation, the finished box),
// with the cells that changed in video memory for each frame. Runs on the virtual clock.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "flow/startup.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "mouse/mouse.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"
#include "platform/terminal/presenter.h"

namespace {

// One presented frame: the presenter's output size, the number of 2-byte cells that differ from
// the previous frame, and the wall-clock render time.
struct Frame {
  size_t bytes;
  int changed_cells;
  double render_us;
};

class Recorder {
 public:
  // Taking a snapshot here means the first frame's change count is measured against the screen as
  // it was when the recorder was built.
  Recorder() { std::memcpy(last_, pc::machine().video.bytes(), sizeof last_); }

  // Changes are counted before rendering, and last_ is updated before the next present. render
  // receives the virtual clock, but its cost is timed with steady_clock in real microseconds.
  void frame() {
    pc::Machine& m = pc::machine();
    int changed = 0;
    // Each cell is a glyph byte followed by an attribute byte. A change in either one counts the
    // cell once.
    for (int i = 0; i < pc::kVideoBytes; i += 2)
      changed += m.video.bytes()[i] != last_[i] || m.video.bytes()[i + 1] != last_[i + 1];
    std::memcpy(last_, m.video.bytes(), sizeof last_);
    const auto t0 = std::chrono::steady_clock::now();
    presenter_.render(m, m.host().now_us(), out_);
    const auto t1 = std::chrono::steady_clock::now();
    frames.push_back(
        {out_.size(), changed, std::chrono::duration<double, std::micro>(t1 - t0).count()});
  }

  std::vector<Frame> frames;

 private:
  pc::Presenter presenter_;
  std::string out_;
  uint8_t last_[pc::kVideoBytes];
};

void PrintSwitch(const char* name, const std::vector<Frame>& f, size_t from) {
  std::printf("\n%s: %zu frames\n", name, f.size() - from);
  std::printf("  %-10s %8s %8s %10s\n", "frame", "bytes", "cells", "render us");
  size_t anim_bytes = 0, anim_max = 0;
  int anim = 0;
  for (size_t i = from; i < f.size(); ++i) {
    const size_t k = i - from;
    // For five frames starting at from, k=0 is labelled erase, k=1..3 are pop-up frames, and k=4
    // is the last frame, labelled box+items.
    const bool is_anim = k >= 1 && i + 1 < f.size();  // between the erase and the finished box
    char label[32];
    if (k == 0) std::snprintf(label, sizeof label, "erase");
    else if (i + 1 == f.size()) std::snprintf(label, sizeof label, "box+items");
    else std::snprintf(label, sizeof label, "pop-up %zu", k);
    std::printf("  %-10s %8zu %8d %10.1f\n", label, f[i].bytes, f[i].changed_cells,
                f[i].render_us);
    if (is_anim) {
      anim_bytes += f[i].bytes;
      anim_max = std::max(anim_max, f[i].bytes);
      ++anim;
    }
  }
  // Averages are printed only when there is at least one pop-up frame, which avoids dividing by
  // zero.
  if (anim)
    std::printf("  pop-up animation: %d frames, %zu bytes in all, %.1f bytes a frame on "
                "average, %zu at most\n",
                anim, anim_bytes, static_cast<double>(anim_bytes) / anim, anim_max);
}

}  // namespace

int main() {
  pc::HeadlessHost host;
  mag::ResetAll();
  dos::console_reset();
  dos::stdout_reset();

  Recorder rec;
  // Every present that a drawing routine makes now records one frame.
  host.on_present = [&] { rec.frame(); };

  mag::Mouse = mag::InitMouse();
  mag::SetMouseMinMaxY(8, 192);
  mag::SetMousePosition(8, 16);
  mag::ShowMouse();
  mag::DrawMainMenu();
  pc::machine().present();  // the finished main menu
  size_t total = 0;
  for (const Frame& f : rec.frames) total += f.bytes;
  std::printf("Main menu drawn from a blank screen (background image as built, toolbar, menu 1 "
              "opening): %zu frames, %zu bytes in the first, %zu in all\n",
              rec.frames.size(), rec.frames.front().bytes, total);

  const char* names[] = {"Switch to menu 2", "Switch to menu 3", "Switch to menu 1"};
  // m goes 2, 3, 1, because m % 3 + 1 maps 2 to 3 and 3 to 1.
  for (int m = 2, i = 0; i < 3; ++i, m = m % 3 + 1) {
    // from marks the first frame of this switch, so PrintSwitch reports only the frames it
    // produced.
    const size_t from = rec.frames.size();
    mag::currentmenu = m;
    mag::currentselect = 1;
    mag::EraseMenu();
    mag::DrawToolBar();
    mag::DrawMenu();
    pc::machine().present();
    PrintSwitch(names[i], rec.frames, from);
  }
  // The hook captures rec by reference. Clearing it keeps host, which is destroyed after rec, from
  // calling into it.
  host.on_present = nullptr;
  return 0;
}
