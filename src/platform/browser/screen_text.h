// The screen's text for the page's screen-reader mirror: each row's words as UTF-8 (the
// line-drawing, block and shade characters a sighted reader does not read left out), the row
// as it shows, which rows changed, and what to announce when only colours moved (a
// highlighted selection).
#pragma once
#include <string>

#include "platform/video.h"

namespace pc {

class Machine;

// The words of a row of cells in code page 437: drawing characters (box lines, blocks,
// shades, geometric shapes) are blanks, blank runs are one space, and a run of three or more
// signs without a letter or digit (drawn art, a rule of dashes) is left out.
std::string WordsOf(const uint8_t* chars, int n);

class ScreenText {
 public:
  // Reads the screen again. When rows kept their text but some cells changed colour, *announce
  // gets the words of the changed run that looks like the new highlight: one whose foreground
  // turned bright, else the one whose colour is rarest on the screen.
  void update(const Machine& m, std::string* announce);

  int rows() const { return rows_; }
  bool row_changed(int row) const { return changed_[row]; }
  const char* row(int row) const { return text_[row].c_str(); }    // the row's words
  const char* shown(int row) const { return shown_[row].c_str(); } // all 80 cells as glyphs

 private:
  uint8_t chars_[kMaxRows][kColumns] = {};
  uint8_t attrs_[kMaxRows][kColumns] = {};
  std::string text_[kMaxRows];
  std::string shown_[kMaxRows];
  bool changed_[kMaxRows] = {};
  int rows_ = 0;
  uint64_t generation_ = ~0ull;
};

}  // namespace pc
