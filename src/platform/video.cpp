/*
 * Keeps the text screen as character and attribute byte pairs for all 50 rows, whatever the mode,
 * and counts changes in generation_ so readers can tell when to redraw. set_mode blanks the whole
 * buffer; put, fill and scroll_up write cells, and scroll_up reuses fill for its freed bottom row.
 */
#include "platform/video.h"

#include <cstring>

namespace pc {

void VideoMemory::set_mode(int mode) {
  // Any mode other than kModeC4350 falls back to kModeC80.
  mode_ = (mode == kModeC4350) ? kModeC4350 : kModeC80;
  for (int i = 0; i < kVideoBytes; i += 2) {
    mem_[i] = ' ';
    mem_[i + 1] = kBlankAttr;
  }
  ++generation_;
}

void VideoMemory::put(int col, int row, uint8_t c, uint8_t a) {
  // An out-of-range cell is dropped without bumping generation_.
  if (col < 0 || col >= kColumns || row < 0 || row >= kMaxRows) return;
  int o = offset(col, row);
  mem_[o] = c;
  mem_[o + 1] = a;
  ++generation_;
}

void VideoMemory::fill(int left, int top, int right, int bottom, uint8_t c, uint8_t a) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right >= kColumns) right = kColumns - 1;
  if (bottom >= kMaxRows) bottom = kMaxRows - 1;
  for (int r = top; r <= bottom; ++r)
    for (int col = left; col <= right; ++col) {
      int o = offset(col, r);
      mem_[o] = c;
      mem_[o + 1] = a;
    }
  ++generation_;
}

void VideoMemory::scroll_up(int left, int top, int right, int bottom, uint8_t a) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right >= kColumns) right = kColumns - 1;
  if (bottom >= kMaxRows) bottom = kMaxRows - 1;
  if (left > right || top > bottom) return;
  const size_t span = static_cast<size_t>(right - left + 1) * 2;
  for (int r = top; r < bottom; ++r)
    std::memmove(mem_ + offset(left, r), mem_ + offset(left, r + 1), span);
  fill(left, bottom, right, bottom, ' ', a);
}

}  // namespace pc
