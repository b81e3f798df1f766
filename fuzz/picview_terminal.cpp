// The picture viewer's terminal path: whatever a terminal (over SSH, any client) sends while
// the viewer asks it what it can draw — answers mixed with keys, mouse reports and junk, some
// of it already waiting before the query goes out, in reads of any size at any times — read
// through the viewer's input and probe, then the cell learned from it, the placement for a
// fuzzed -M mode and window, and a frame drawn, in a window whose pixels may change between
// the query and the frame. What a reader relies on:
// - the probe's fields in range, a learned cell plausible;
// - the same bytes split into single-byte reads learn the same things and give the same key;
// - the picture placed inside the PC's 80x25 area centred in the window;
// - every cursor move of a frame inside the window; a frame of text symbols bounded;
// - no signal, no sanitizer report.
#include <chafa.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picview/cell_size.h"
#include "picview/options.h"
#include "picview/probe.h"
#include "picview/reader_input.h"
#include "picview/render.h"

namespace {

constexpr uint64_t kStart = 1'000'000;
// Time the real probe waits for a half-read stale sequence before asking.
constexpr uint64_t kDrainUs = 100'000;
// A frame of block symbols: 80x25 cells, each a colour change and a symbol, and the band of
// painted margins around them, with room to spare.
constexpr size_t kMaxTextFrame = 256 << 10;

struct Record {
  const uint8_t* data;
  size_t len;
  uint64_t at_us;
};

// What one reading of the records learned.
struct Reading {
  picview::Probed probed;
  picview::ReaderInput::Got after_probe = picview::ReaderInput::Got::Nothing;
  picview::ReaderInput::Got at_end = picview::ReaderInput::Got::Nothing;
};

void Feed(picview::ReaderInput& in, const Record& r, bool bytewise) {
  if (!bytewise) {
    in.feed(r.data, r.len, r.at_us);
    return;
  }
  for (size_t i = 0; i < r.len; ++i) in.feed(r.data + i, 1, r.at_us);
}

// Time passes until `until`: the waiting reader wakes at each of the scanner's deadlines that
// fall before, as the viewer's poll does. A deadline expire() has handled lies ahead, or a
// waiting reader would spin.
void Pass(picview::ReaderInput& in, uint64_t until) {
  for (uint64_t d; (d = in.next_deadline_us()) <= until;) {
    in.expire(d);
    if (in.next_deadline_us() <= d) std::abort();
  }
}

// The viewer's reading as AskTerminal and the wait do it: the first `stale` records before the
// query, with nobody listening (and a moment for a half-read sequence to finish), then the
// answers until DA1 fences them or the probe's second is over, then the wait. Each record is
// read at its time, or at once when it arrived while the reader was busy.
Reading Read(const std::vector<Record>& recs, size_t stale, bool bytewise) {
  Reading out;
  picview::ReaderInput in;
  in.listen(nullptr);
  uint64_t clock = kStart;
  size_t i = 0;
  auto next = [&] {
    clock = std::max(clock, recs[i].at_us);
    Pass(in, clock);
    Feed(in, {recs[i].data, recs[i].len, clock}, bytewise);
  };
  for (; i < stale && i < recs.size(); ++i) next();
  clock += kDrainUs;
  Pass(in, clock);
  const uint64_t sent = clock;
  pc::CapabilityProbe probe;
  in.listen(&probe);
  probe.sent(sent);
  for (; i < recs.size() && !probe.fenced(); ++i) {
    if (std::max(clock, recs[i].at_us) - sent >= pc::kProbeLimitUs) break;
    next();
  }
  in.listen(nullptr);
  out.probed = picview::Learned(probe, in);
  out.probed.asked = true;
  out.after_probe = in.got();
  for (; i < recs.size(); ++i) next();
  Pass(in, UINT64_MAX - 1);
  if (in.next_deadline_us() != UINT64_MAX) std::abort();
  out.at_end = in.got();
  return out;
}

bool SizeInRange(pc::CapabilityProbe::Size s) {
  return (s.w == 0 && s.h == 0) || (s.w > 0 && s.h > 0 && s.w <= 99999 && s.h <= 99999);
}

bool SameSize(pc::CapabilityProbe::Size a, pc::CapabilityProbe::Size b) { return a.w == b.w && a.h == b.h; }

bool SameProbed(const picview::Probed& a, const picview::Probed& b) {
  const pc::CapabilityProbe &x = a.probe, &y = b.probe;
  return x.fenced() == y.fenced() && x.sixel() == y.sixel() &&
         x.kitty_graphics() == y.kitty_graphics() && x.direct_colour() == y.direct_colour() &&
         x.version() == y.version() && SameSize(x.cell_px(), y.cell_px()) &&
         SameSize(x.window_px(), y.window_px()) && SameSize(x.text_cells(), y.text_cells()) &&
         a.key == b.key;
}

// Every CSI row;col H of a frame lies inside the window; the graphics payloads hold no CSI.
void CheckMoves(const std::string& f, int cols, int rows) {
  for (size_t at = f.find("\x1b["); at != std::string::npos; at = f.find("\x1b[", at + 2)) {
    size_t p = at + 2;
    long v[2] = {0, 0};
    int n = 0;
    bool digits = false;
    for (; p < f.size() && n < 2; ++p) {
      const char c = f[p];
      if (c >= '0' && c <= '9') {
        v[n] = std::min(v[n] * 10 + (c - '0'), 1'000'000L);
        digits = true;
      } else if (c == ';' && n == 0 && digits) {
        n = 1;
        digits = false;
      } else {
        if (c == 'H' && n == 1 && digits && (v[0] < 1 || v[0] > rows || v[1] < 1 || v[1] > cols))
          std::abort();
        break;
      }
    }
  }
}

uint16_t U16(const uint8_t* d) { return static_cast<uint16_t>(d[0] << 8 | d[1]); }

// The sides a picture may have, from a single pixel to the largest the viewer loads.
constexpr int kSides[] = {1, 2, 6, 28, 200, 320, 640, 2048};
constexpr long kMaxPixels = 1280 * 1024;
const char* const kTerms[] = {"xterm-256color", "screen", "xterm", "xterm-direct"};

}  // namespace

// libchafa draws in one flow here: its worker threads come and go on glib's schedule, and the
// blocks glib keeps for them, caught between owners, look lost to the leak check. Whatever
// leaks now is a leak, and a run is the same every time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  chafa_set_n_threads(1);
  return 0;
}

// Input: a header of 21 bytes, then records of [length][time step][bytes].
//   0      flags: 1 -SUPPRESS, 2 -M given, 4 a second frame after the pixels change,
//          bits 3-4 TERM (xterm-256color, screen, xterm, xterm-direct)
//   1-4    -M width and height (16 bits each)
//   5-8    the window in cells, columns and rows (16 bits each)
//   9-12   its pixels (16 bits each)
//   13-16  its pixels when the frame is drawn again
//   17     picture width and height, an index each into kSides (low and high nibble)
//   18     how many records arrive before the query
//   19-20  unused
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 21;
  if (size < kHeader) return 0;
  const uint8_t flags = data[0];

  std::vector<Record> recs;
  uint64_t now = kStart;
  for (size_t i = kHeader; i + 2 <= size;) {
    size_t n = data[i] % 64;
    now += static_cast<uint64_t>(data[i + 1]) * 4001;  // 0 .. about a second between reads
    i += 2;
    n = std::min(n, size - i);
    recs.push_back({data + i, n, now});
    i += n;
  }
  const size_t stale = data[18];

  const Reading whole = Read(recs, stale, false);
  const Reading bytes = Read(recs, stale, true);
  if (!SameProbed(whole.probed, bytes.probed) || whole.after_probe != bytes.after_probe ||
      whole.at_end != bytes.at_end)
    std::abort();
  const picview::Probed& p = whole.probed;
  if (!SizeInRange(p.probe.cell_px()) || !SizeInRange(p.probe.window_px()) ||
      !SizeInRange(p.probe.text_cells()))
    std::abort();
  if (p.probe.version().size() > 64) std::abort();
  for (char c : p.probe.version())
    if (c < 0x20 || c >= 0x7F) std::abort();
  if (p.key != (whole.after_probe != picview::ReaderInput::Got::Nothing)) std::abort();

  picview::Screen window{U16(data + 5), U16(data + 7), U16(data + 9), U16(data + 11)};
  const picview::CellSize cell = picview::CellFromAnswers(p, window.cols, window.rows);
  if (cell.known()) {
    const picview::CellSize again = picview::Plausible(cell);
    if (again.w != cell.w || again.h != cell.h) std::abort();
  }

  // The command line as the magazine would give it.
  picview::Options opt;
  std::vector<std::string> args = {"picview"};
  if (flags & 1) args.push_back("-SUPPRESS");
  if (flags & 2) {
    args.push_back("-M");
    args.push_back(std::to_string(U16(data + 1)) + "x" + std::to_string(U16(data + 3)) + "x256");
  }
  args.push_back("PICTURE.DAT");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::string error;
  if (!picview::ParseOptions(static_cast<int>(argv.size()), argv.data(), &opt, &error)) {
    opt = picview::Options();
    opt.suppress = (flags & 1) != 0;
  }

  // The picture's pixels: a ramp of colours, made once, of which each shape takes its share.
  static const std::vector<uint8_t> kRamp = [] {
    std::vector<uint8_t> v(kMaxPixels * 4);
    for (size_t i = 0; i < v.size(); i += 4) {
      v[i] = static_cast<uint8_t>(i * 7);
      v[i + 1] = static_cast<uint8_t>(i >> 9);
      v[i + 3] = 0xFF;
    }
    return v;
  }();
  static picview::Picture pic;
  pic.width = kSides[data[17] & 7];
  pic.height = kSides[(data[17] >> 4) & 7];
  if (static_cast<long>(pic.width) * pic.height > kMaxPixels) pic.height = static_cast<int>(kMaxPixels / pic.width);
  pic.rgba.assign(kRamp.begin(), kRamp.begin() + static_cast<long>(pic.width) * pic.height * 4);

  setenv("TERM", kTerms[(flags >> 3) & 3], 1);
  for (const char* v : {"COLORTERM", "DUSKHARBOR_COLORS", "TMUX", "STY", "TERM_PROGRAM", "KITTY_WINDOW_ID",
                        "VTE_VERSION", "LC_TERMINAL"})
    unsetenv(v);
  picview::Renderer renderer(p);

  std::vector<picview::Screen> sizes = {window};
  if (flags & 4) sizes.push_back({window.cols, window.rows, U16(data + 13), U16(data + 15)});
  for (const picview::Screen& told : sizes) {
    const picview::Screen s = picview::WithPixels(told, cell);
    if (s.cols != told.cols || s.rows != told.rows) std::abort();
    if (s.cols >= 16 && s.rows >= 4) {
      const picview::Placement at = picview::Place(pic, opt, s, renderer.graphics());
      const int area_cols = std::min(s.cols, 80), area_rows = std::min(s.rows, 25);
      const int left = (s.cols - area_cols) / 2, top = (s.rows - area_rows) / 2;
      if (at.cols < 1 || at.rows < 1 || at.col < left || at.row < top ||
          at.col + at.cols > left + area_cols || at.row + at.rows > top + area_rows)
        std::abort();
    }
    const std::string f = renderer.frame(pic, opt, s);
    if (f.rfind("\x1b[0", 0) != 0) std::abort();
    CheckMoves(f, s.cols, s.rows);
    if (renderer.graphics() == picview::Graphics::Symbols && f.size() > kMaxTextFrame) std::abort();
  }
  return 0;
}
