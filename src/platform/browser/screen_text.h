// The screen's text for the page's screen-reader mirror: each row as UTF-8, which rows changed,
// and what to announce when only colours moved (a highlighted selection).
#pragma once
#include <string>

#include "platform/video.h"

namespace pc {

class Machine;

class ScreenText {
 public:
  // Reads the screen again. When rows kept their text but some cells changed colour, *announce
  // gets the text of the changed run that looks like the new highlight: one whose foreground
  // turned bright, else the one whose colour is rarest on the screen.
  void update(const Machine& m, std::string* announce);

  int rows() const { return rows_; }
  bool row_changed(int row) const { return changed_[row]; }
  const char* row(int row) const { return text_[row].c_str(); }  // trailing blanks dropped

 private:
  uint8_t chars_[kMaxRows][kColumns] = {};
  uint8_t attrs_[kMaxRows][kColumns] = {};
  std::string text_[kMaxRows];
  bool changed_[kMaxRows] = {};
  int rows_ = 0;
  uint64_t generation_ = ~0ull;
};

}  // namespace pc
