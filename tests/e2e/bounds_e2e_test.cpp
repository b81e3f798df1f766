// What one reader's window can cost: whatever size the terminal reports (0x0 to 65535x65535)
// and whatever it is, the magazine's memory and every frame it sends stay bounded by the PC's
// screen, not by the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "pty_harness.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kSyncBegin = "\x1b[?2026h";
constexpr const char* kSyncEnd = "\x1b[?2026l";

// Generous caps: far above what an 80x25 screen costs, far below what a huge window would.
constexpr long kMaxPeakRssKb = 32 * 1024;
constexpr size_t kMaxFrameBytes = 64 * 1024;

size_t Count(const std::string& s, const char* what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// The largest bracketed frame in out.
size_t LargestFrame(const std::string& out) {
  size_t largest = 0;
  for (size_t at = out.find(kSyncBegin); at != std::string::npos;
       at = out.find(kSyncBegin, at + 1)) {
    const size_t end = out.find(kSyncEnd, at);
    if (end == std::string::npos) break;
    largest = std::max(largest, end - at);
  }
  return largest;
}

struct BoundsCase {
  const char* name;
  const char* term;
};

class WindowBoundsE2E : public ::testing::TestWithParam<BoundsCase> {};

// In the menu, the window goes through every size of the table; at each, a frame comes, and
// where the screen fits, moving the selection brings another.
TEST_P(WindowBoundsE2E, EverySizeCostsAboutAnEightyByTwentyFiveScreen) {
  test::ScopedIssueDir dir;
  dir.write("DHB1.DAT", std::string(50000, '\0'));
  e2e::PtyRun::Options opts;
  opts.dir = dir.path();
  opts.env = {std::string("TERM=") + GetParam().term};
  opts.max_screen = 300;
  e2e::PtyRun run(opts);
  ASSERT_TRUE(run.wait_text("Choice:")) << run.dump();
  run.send("y");
  ASSERT_TRUE(run.wait_text("press any key to continue")) << run.dump();
  run.send(" ");
  ASSERT_TRUE(run.wait_text("About the Magazine")) << run.dump();

  const std::pair<int, int> sizes[] = {{1, 1},       {80, 25},    {1000, 1000}, {0, 0},
                                       {65535, 65535}, {65535, 1}, {1, 65535},   {1000, 1000},
                                       {65535, 65535}, {80, 25}};
  for (auto [cols, rows] : sizes) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    const size_t mark = run.output().size();
    size_t frames = Count(run.output(), kSyncEnd);
    run.resize(cols, rows);
    ASSERT_TRUE(run.wait_until([&] { return Count(run.output(), kSyncEnd) > frames; }))
        << run.dump();
    if (cols >= 80 && rows >= 25) {
      for (const char* key : {"Down", "Up"}) {
        frames = Count(run.output(), kSyncEnd);
        run.send_key(key);
        ASSERT_TRUE(run.wait_until([&] { return Count(run.output(), kSyncEnd) > frames; }))
            << run.dump();
      }
    }
    const size_t frame = LargestFrame(run.output().substr(mark));
    const long rss = e2e::PeakRssKb(run.pid());
    std::printf("[ figures  ] TERM=%s %dx%d: largest frame %zu bytes, peak RSS %ld KiB\n",
                GetParam().term, cols, rows, frame, rss);
    EXPECT_LT(frame, kMaxFrameBytes);
    EXPECT_GT(rss, 0);
    EXPECT_LT(rss, kMaxPeakRssKb);
  }
  ASSERT_TRUE(run.wait_text("About the Magazine")) << run.dump();
  run.send("\x03");
  ASSERT_TRUE(run.wait_exit()) << run.dump();
  EXPECT_EQ(run.restore_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, WindowBoundsE2E,
    ::testing::Values(BoundsCase{"xterm", "xterm-256color"}, BoundsCase{"linux", "linux"},
                      BoundsCase{"tmux", "tmux-256color"}, BoundsCase{"screen", "screen"},
                      BoundsCase{"vt100", "vt100"}, BoundsCase{"unknown", "vt999-unknown"}),
    [](const ::testing::TestParamInfo<BoundsCase>& i) { return std::string(i.param.name); });

}  // namespace
