// Turns the PC's screen (video memory, text-mode mouse pointer, cursor) into the bytes that make
// an xterm-compatible terminal show it, sending only what differs from what the terminal shows.
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal/sgr.h"
#include "platform/video.h"

namespace pc {

class Machine;

// Half a VGA blink cycle: the on and the off phase each last this long.
inline constexpr uint64_t kBlinkPhaseUs = 267'000;

// The smallest terminal the PC's 80x25 screen fits in.
inline constexpr int kMinCols = 80, kMinRows = 25;

class Presenter {
 public:
  Presenter();

  // The terminal's size; a change repaints everything at the next frame.
  void set_size(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  // 24-bit colours with the exact VGA palette instead of the terminal's 16.
  void set_truecolor(bool on);
  // Forget what the terminal shows (it was cleared, resized, or given to someone else):
  // the next frame repaints everything.
  void invalidate();
  // The terminal's cursor shape or visibility may have changed behind our back.
  void forget_cursor() { cursor_shown_ = kUnknownState; term_col_ = -1; }

  // One frame into out (replacing its contents): empty when the terminal already shows the
  // PC's screen as it is at now_us; otherwise wrapped in synchronized-output brackets.
  void render(const Machine& m, uint64_t now_us, std::string& out);

  // When the blink phase next flips while blinking cells are visible, else UINT64_MAX.
  uint64_t next_blink_flip_us(uint64_t now_us) const;

 private:
  // A cell as the terminal shows it: glyph byte and colours.
  struct Shown {
    uint8_t ch = 0;
    Pen pen;  // pen.fg == Pen::kUnknown: not known what the terminal shows here
    bool operator==(const Shown&) const = default;
  };
  static constexpr int8_t kUnknownState = -1;

  void build_target(const Machine& m, int rows, bool blink_off);
  void render_notice(std::string& out);
  void move_to(int col, int row, std::string& out);
  void put_cell(int col, int row, std::string& out);
  size_t resend_cost(int row, int from_col, int to_col) const;
  void hide_cursor_for_drawing(std::string& out);

  int cols_ = kMinCols, rows_ = kMinRows;
  bool truecolor_ = false;
  bool full_ = true;           // next frame clears and repaints everything
  bool notice_shown_ = false;  // the small-terminal notice is what the terminal shows
  int shown_rows_ = 0;         // rows of the PC's screen on the terminal
  bool visible_blink_ = false;

  Shown target_[kMaxRows][kColumns];
  Shown shadow_[kMaxRows][kColumns];
  // The terminal's cursor (0-based; -1 unknown), its visibility and pen.
  int term_col_ = -1, term_row_ = -1;
  int8_t cursor_shown_ = kUnknownState;
  Pen pen_;
  mutable std::string scratch_;  // cost estimates, kept to avoid allocating per frame
};

}  // namespace pc
