// The viewer's redraws after resizes, on a virtual clock: a storm of any rate costs at most
// four frames a second, and the size the window ends at is always the last one drawn, at most
// a quarter of a second after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "picview/redraw_pacer.h"

namespace {

struct Drawn {
  uint64_t at_us;
  int size;  // which of the window's sizes the frame was drawn at
};

// The viewer's loop on a virtual clock: a frame at start, then for each resize (time, size)
// the pacer asked, and any due redraw taken at the moment it is due, as the wait returns then.
std::vector<Drawn> Paced(const std::vector<std::pair<uint64_t, int>>& resizes, uint64_t until_us) {
  picview::RedrawPacer pacer;
  std::vector<Drawn> drawn;
  int size = 0;
  auto draw = [&](uint64_t now) {
    drawn.push_back({now, size});
    pacer.drew(now);
  };
  draw(0);
  size_t next = 0;
  for (uint64_t now = 0; now <= until_us;) {
    // The next thing to happen: a resize, or the pending redraw's moment.
    const uint64_t resize_at = next < resizes.size() ? resizes[next].first : UINT64_MAX;
    const uint64_t due_at = pacer.due_us();
    now = std::min(resize_at, due_at);
    if (now == UINT64_MAX || now > until_us) break;
    if (resize_at == now) {
      size = resizes[next++].second;
      pacer.resized();
    }
    if (pacer.due(now)) draw(now);
  }
  return drawn;
}

TEST(PicviewPacing, AStormOfAnyRateIsDrawnAtMostFourTimesASecondEndingAtItsLastSize) {
  const struct {
    const char* name;
    uint64_t every_us, for_us;
  } storms[] = {
      {"a resize every 100 microseconds for 10 s", 100, 10'000'000},
      {"every millisecond for 10 s", 1'000, 10'000'000},
      {"every 30 ms (a dragged window) for 3 s", 30'000, 3'000'000},
      {"every 400 ms, slower than the pacing", 400'000, 4'000'000},
      {"one resize", 1, 1},
  };
  for (const auto& s : storms) {
    SCOPED_TRACE(s.name);
    std::vector<std::pair<uint64_t, int>> resizes;
    int n = 0;
    for (uint64_t t = s.every_us; t <= s.for_us; t += s.every_us) resizes.emplace_back(t, ++n);
    const uint64_t last_resize = resizes.back().first;
    const std::vector<Drawn> drawn = Paced(resizes, last_resize + 5'000'000);

    // Never two frames closer than the gap, so at most four in any second.
    for (size_t i = 1; i < drawn.size(); ++i)
      ASSERT_GE(drawn[i].at_us - drawn[i - 1].at_us, picview::RedrawPacer::kDefaultGapUs) << "frame " << i;
    EXPECT_LE(drawn.size(), 1 + s.for_us / picview::RedrawPacer::kDefaultGapUs + 1);
    // The last size is drawn, within one gap of the storm's end, and nothing after it.
    EXPECT_EQ(drawn.back().size, n);
    EXPECT_GE(drawn.back().at_us, last_resize);
    EXPECT_LE(drawn.back().at_us, last_resize + picview::RedrawPacer::kDefaultGapUs);
    // Resizes slower than the pacing are each drawn at once.
    if (s.every_us >= picview::RedrawPacer::kDefaultGapUs) {
      EXPECT_EQ(drawn.size(), resizes.size() + 1);
      for (size_t i = 1; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].at_us, resizes[i - 1].first);
    }
  }
}

// A resize after a quiet spell is drawn at once; one right after a frame waits out the gap.
TEST(PicviewPacing, AResizeAfterAQuietSpellIsDrawnAtOnce) {
  picview::RedrawPacer pacer;
  EXPECT_EQ(pacer.due_us(), UINT64_MAX);
  pacer.drew(1'000'000);
  EXPECT_FALSE(pacer.due(5'000'000));  // nothing pending
  pacer.resized();
  EXPECT_TRUE(pacer.due(5'000'000));
  pacer.drew(5'000'000);
  pacer.resized();
  EXPECT_FALSE(pacer.due(5'100'000));
  EXPECT_EQ(pacer.due_us(), 5'250'000u);
  EXPECT_TRUE(pacer.due(5'250'000));
}

}  // namespace
