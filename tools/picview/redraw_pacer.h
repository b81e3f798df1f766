// When the viewer draws again after the window changed size. A picture costs far more to draw
// than a screen of text (a scaled canvas, and a graphics image of up to a megabyte or two),
// and a client can resize its window thousands of times a second. After each frame, resizes
// are held back for one gap (the viewer blocks SIGWINCH, so a storm does not even wake it);
// once the gap is over, a resize that came meanwhile is drawn at the size the window has
// then. So frames are at least a gap apart, and the last size of a storm is always drawn, at
// most one gap after it. Times are the caller's microseconds: tests use a virtual clock.
#pragma once
#include <cstdint>

namespace picview {

class RedrawPacer {
 public:
  // 250 ms: at most four frames a second, and a window that settles is redrawn within a
  // quarter of a second.
  static constexpr uint64_t kDefaultGapUs = 250'000;

  explicit RedrawPacer(uint64_t gap_us = kDefaultGapUs) : gap_us_(gap_us) {}

  // A frame was written at now_us: resizes are held back until release_us().
  void drew(uint64_t now_us) {
    drawn_us_ = now_us;
    have_drawn_ = true;
    pending_ = false;
  }
  // The window changed size.
  void resized() { pending_ = true; }

  // When the gap after the last frame is over (0 before any frame).
  uint64_t release_us() const { return have_drawn_ ? drawn_us_ + gap_us_ : 0; }
  // Whether a resize waits to be drawn and may be, now.
  bool due(uint64_t now_us) const { return pending_ && now_us >= release_us(); }
  // When the waiting resize may be drawn; UINT64_MAX when none waits.
  uint64_t due_us() const { return pending_ ? release_us() : UINT64_MAX; }

 private:
  uint64_t gap_us_;
  uint64_t drawn_us_ = 0;
  bool have_drawn_ = false;
  bool pending_ = false;
};

}  // namespace picview
