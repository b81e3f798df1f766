// Which 24 of the PC's 25 rows a window one row short of the screen shows. The program keeps
// its pointer to rows 2-25 and draws its toolbar, prompts and closing question on row 25, so
// the view shows rows 2-25 unless the reader needs row 1 now. It moves by whole rows, and only
// when what the reader needs moves.
#pragma once
#include <cstdint>

#include "platform/video.h"

namespace pc {

class Machine;

// The rows the view can start at (0-based PC rows): 1-24 or 2-25 as the reader counts them.
inline constexpr int kViewFromRow1 = 0, kViewFromRow2 = 1;

// What the choice looks at, in 0-based PC rows of the 25-row screen.
struct ShortViewFacts {
  int cursor_row = -1;   // the text cursor's row while it is shown, else -1
  int pointer_row = -1;  // the mouse pointer's row while it is shown, else -1
  bool top_changed = false;     // row 1 changed since the last frame
  bool bottom_changed = false;  // row 25 changed since the last frame
  bool bottom_blank = false;    // row 25 shows nothing: blanks on black
};

// The rule, in this order:
//  1. the text cursor's row, while shown, is in the view (row 1: rows 1-24; row 25: rows 2-25);
//  2. so is the pointer's row, while shown;
//  3. the newest output is: a frame that changed row 1 but not row 25 shows rows 1-24, one that
//     changed row 25 but not row 1 shows rows 2-25;
//  4. a frame that changed both (a new screen) hides row 25 when it is blank, else row 1;
//  5. otherwise the view stays where it is.
int ShortViewTop(const ShortViewFacts& f, int current);

// Follows the PC's screen from frame to frame and keeps the view's first row.
class ShortView {
 public:
  // Looks at the screen of this frame (25-row mode only) and returns the view's first row.
  int follow(const Machine& m);
  int top() const { return top_; }

 private:
  int top_ = kViewFromRow2;
  bool known_ = false;              // the edge rows of an earlier frame are kept
  uint8_t edges_[2][kRowBytes] = {};  // rows 1 and 25 as video memory had them
};

}  // namespace pc
