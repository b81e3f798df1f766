// Turns the PC's screen (video memory, text-mode mouse pointer, cursor) into the bytes that make
// an xterm-compatible terminal show it, sending only what differs from what the terminal shows.
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal/sgr.h"
#include "platform/terminal/short_view.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_profile.h"
#include "platform/video.h"
#include "platform/vga_look.h"

namespace pc {

class Machine;

// The smallest terminal the PC's 80x25 screen fits in.
inline constexpr int kMinCols = 80, kMinRows = 25;
// One row short of it the terminal shows a 24-row view of the screen (short_view.h); any
// smaller, a notice.
inline constexpr int kMinViewRows = kMinRows - 1;
// Without background colour erase, the margins painted black around the PC's screen reach this
// far from it (columns each side, rows above and below); the rest of a huge window is left
// to the terminal after its clear, so no frame grows with the window.
inline constexpr int kMarginBandCols = 24, kMarginBandRows = 20;

class Presenter {
 public:
  Presenter();

  // What the terminal is known to do right; plain cell writes until told. Repaints.
  void set_profile(const TerminalProfile& p);
  const TerminalProfile& profile() const { return profile_; }
  // The terminal's size; a change repaints everything at the next frame.
  void set_size(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // The colours the terminal shows (its 16, the 256-colour palette, 24-bit). Repaints.
  void set_depth(ColorDepth d);
  ColorDepth depth() const { return depth_; }
  // Where the PC's screen starts on the terminal: centred in a larger one, its margins black.
  // Follows the size and the screen's rows as of the last frame. In a window one row short,
  // the row above the view's first: -1 while the view shows rows 2-25.
  int origin_col() const { return off_x_; }
  int origin_row() const { return off_y_ - first_row_; }
  // The PC row on the terminal's first row of the screen: 0 unless the window is one row short.
  int first_row() const { return first_row_; }
  // Whether the terminal shows the notice instead of the screen.
  bool notice_shown() const { return notice_shown_; }
  // What the notice tells the reader to do; a notice on the terminal is shown again with it.
  void set_notice_hint(NoticeHint h) {
    if (h == hint_) return;
    hint_ = h;
    notice_shown_ = false;
  }
  // Forget what the terminal shows (it was cleared, resized, or given to someone else):
  // the next frame repaints everything.
  void invalidate();
  // The terminal's cursor (position, visibility) may have changed behind our back.
  void forget_cursor() { term_.cursor_shown = kUnknownState; term_.col = term_.row = -1; }

  // One frame into out (replacing its contents): empty when the terminal already shows the
  // PC's screen as it is at now_us; otherwise wrapped in synchronized-output brackets.
  // Never longer than clearing the screen and painting it whole.
  void render(const Machine& m, uint64_t now_us, std::string& out);

  // When the blink phase next flips while blinking cells are visible, else UINT64_MAX.
  uint64_t next_blink_flip_us(uint64_t now_us) const;

 private:
  // A cell as the terminal shows it: glyph byte and colours. A blank is a space with
  // pen.fg == kAnyFg: its foreground is invisible, so any pen with its background draws it.
  struct Shown {
    uint8_t ch = 0;
    Pen pen;  // pen.fg == Pen::kUnknown: not known what the terminal shows here
    bool operator==(const Shown&) const = default;
  };
  // Everything believed about the terminal: its cells, cursor and pen. Copied to try a
  // frame more than one way.
  struct Term {
    Shown cells[kMaxRows][kColumns];
    int col = -1, row = -1;  // 0-based; -1 unknown
    int8_t cursor_shown = kUnknownState;
    Pen pen;
  };
  static constexpr int8_t kUnknownState = -1;

  // The ways a frame's changes can be sent. Each is tried on a copy of what the terminal
  // shows and the shortest sent; of equals, the first.
  enum Strategy : uint8_t {
    kScrollThenPaint,       // rows that moved as they are go by scrolling, the rest painted
    kPaint,                 // only painted, where cells differ
    kScrollPatchThenPaint,  // rows that moved but for a few cells scrolled too, patched after
    kClearThenPaint,        // cleared and painted whole
    kStrategies
  };
  struct Trial {
    Term term;
    std::string bytes;
    size_t scroll_bytes = 0;  // the scrolls that begin them
  };
  // Tries one way into trials_[s]; false where it cannot beat what was tried before it
  // (nothing to scroll, the same scrolls, a clear that costs more than best_bytes).
  bool try_strategy(Strategy s, int glyphs, size_t best_bytes);

  // A block of rows top..bottom to scroll so that row r shows what row r + by showed, the
  // scrolled-in rows blank in fill, and the bytes that saves.
  struct Shift {
    int top = 0, bottom = 0, by = 0;
    uint8_t fill = 0;
    int gain = 0;
  };
  struct RowMatch;  // the target's rows against the terminal's (presenter.cpp)
  void match_target(RowMatch& m) const;
  void match_shown(const Term& t, RowMatch& m) const;
  int cells_left(const Term& t, const RowMatch& m, int row, int by) const;
  void best_block(const Term& t, const RowMatch& m, int by, Shift& best) const;
  Shift best_shift(const Term& t, const RowMatch& m) const;
  bool shift_confirmed(const Term& t, const Shift& s, int tolerance) const;

  void build_target(const Machine& m, int first_row, int rows, bool blink_off);
  void render_notice(std::string& out);
  void clear_and_paint(Term& t, std::string& out);
  void paint_margins(Term& t, std::string& out) const;
  void paint(Term& t, std::string& out);
  void paint_row(Term& t, int row, std::string& out);
  void shift_rows(Term& t, std::string& out, int tolerance);
  void scroll_block(Term& t, int top, int bottom, int by, uint8_t fill_bg, std::string& out);
  void move_to(Term& t, int col, int row, std::string& out) const;
  void put_cell(Term& t, int col, int row, std::string& out) const;
  void set_fill(Term& t, uint8_t bg, std::string& out) const;
  Pen pen_for(const Shown& s, Pen current) const;
  size_t resend_cost(const Term& t, int row, int from_col, int to_col) const;
  bool fill_reaches_safely(uint8_t bg, bool right, bool below) const;
  void hide_cursor_for_drawing(Term& t, std::string& out) const;

  TerminalProfile profile_;
  int cols_ = kMinCols, rows_ = kMinRows;
  ColorDepth depth_ = ColorDepth::k16;
  int off_x_ = 0, off_y_ = 0;  // the terminal cell of the PC's top-left one
  bool full_ = true;           // next frame clears and repaints everything
  bool notice_shown_ = false;  // the small-terminal notice is what the terminal shows
  int shown_rows_ = 0;         // rows of the PC's screen on the terminal
  int first_row_ = 0;          // the PC row shown on the first of them
  ShortView view_;             // which rows a window one row short shows
  NoticeHint hint_ = NoticeHint::kGeneral;
  bool visible_blink_ = false;

  Shown target_[kMaxRows][kColumns];
  Term term_;
  Trial trials_[kStrategies];
  mutable std::string scratch_;  // cost estimates, kept to avoid allocating per frame
};

}  // namespace pc
