// The INT 33h mouse driver, fed by the host's mouse reports.
//
// Choices where a DOS driver's behaviour is free (all in driver units, 8 to a text cell):
// - Reset (function 0): visibility level -1, horizontal range 0..639, vertical range over the
//   text rows of the current mode (0..199 in 80x25, 0..399 in 80x50), pointer centred at
//   (320, rows*4), buttons, press/release and motion counters cleared, no protected area.
//   The mickey ratio goes back to 8 horizontally and 16 vertically.
// - A mode set keeps the ranges and the position; programs set them again after a reset.
// - Ranges (7, 8) are signed; a reversed pair is swapped; the pointer is clamped at once.
// - A host reports in driver units (a terminal, which knows only cells, reports the cell's
//   top-left unit); the pointer goes there, clamped to the ranges. Reports beyond the screen
//   are first pulled to its edge, and only the three DOS button bits count; anything else a
//   report carries is dropped.
// - Motion counters (11) grow by the host's movement whether or not the pointer was
//   clamped, as a real mouse keeps counting against a range edge: mickeys = units moved *
//   ratio / 8, with the ratio of function 15 (mickeys per 8 units). They are 16-bit and wrap.
// - Protected area (16): while it is set, the pointer entering it (or standing in it when
//   it is set) hides the pointer; the next show (1) or reset clears the area and shows it.
// - A press is shown by at least one status read (3): a button pressed and released between
//   two reads is reported held once. A terminal may deliver a click's press and release in
//   one read of its input, and a program that polls would otherwise never see the click.
// - The pointer is seen at rest before a button changes there: a button change reported at a
//   place the program has not yet read (function 3) is held back, the pointer alone moving,
//   until the next status read has shown the new place; function 3 then sees the change one
//   read later. A hand cannot press at a place the pointer never passed, but a terminal may
//   send the last move and the press in one read, or a touch press without any move; a
//   program that clicks the item it selected by hovering would otherwise run the item
//   selected before. The pointer is drawn at the newest place all the while. Functions 5, 6
//   and 11 and the host losing its buttons take everything
//   held back first, so counters stay exact.
// - Functions 5 and 6 with a button number other than 0, 1, 2 report no transitions and the
//   current position.
// - The pointer is drawn only while the level is 0 and its cell lies on the visible screen.
#pragma once
#include <cstdint>

namespace pc {

// Register block as software interrupts take it: AX BX CX DX BP SI DI DS ES FLAGS.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};

// DOS button bits.
inline constexpr uint8_t kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;
inline constexpr uint8_t kButtonMask = kButtonLeft | kButtonRight | kButtonMiddle;

inline constexpr int kUnitsPerCell = 8;

class MouseDriver {
 public:
  // Whether a driver is resident: the host decides (a terminal that reports a mouse).
  void set_installed(bool on) {
    installed_ = on;
    touch();
  }
  bool installed() const { return installed_; }

  // Issue INT 33h with the function number in AX; every register is read and written back.
  // Without a resident driver nothing answers and the registers stay as they were.
  void interrupt(Regs& r);

  // Host report: pointer at (x, y) in driver units (the 640-wide virtual screen, 8 units to a
  // cell, 0-based), with the DOS button bits held now.
  void host_report_units(int x, int y, uint8_t buttons);
  // The same for a host that knows only cells: the pointer over cell (col, row), 0-based.
  void host_report(int col, int row, uint8_t buttons);
  // The host lost track of the buttons (focus change, suspend, child program): all released.
  void host_release_all();

  // For the presenter: the text-mode pointer is drawn while the visibility level is 0.
  bool pointer_shown() const;
  int pointer_col() const;  // 0-based cell under the pointer
  int pointer_row() const;

  // Power-on state: as after a reset, with the host's last position forgotten.
  void power_on();

  // Bumped whenever the pointer's place or visibility changes, so the idle policy and the
  // presenter notice it.
  uint64_t generation() const { return generation_; }
  // Bumped whenever the program's next status read may tell it something new: a host report
  // taken, a held-back one applied, or every button let go because the host lost them. A
  // poll loop never goes idle on news it has not read.
  uint64_t input_generation() const { return input_generation_; }

 private:
  enum Fn : uint16_t {
    kReset = 0, kShow = 1, kHide = 2, kStatus = 3, kSetPosition = 4, kPressInfo = 5,
    kReleaseInfo = 6, kRangeX = 7, kRangeY = 8, kMotion = 0x0B, kMickeyRatio = 0x0F,
    kProtect = 0x10,
  };
  static constexpr int kButtons = 3;  // left, right, middle: DOS bit order

  // A host report not yet applied: the pointer place (units, on the screen) and buttons.
  struct Report {
    int x = 0, y = 0;
    uint8_t buttons = 0;
  };
  static constexpr int kHeldReports = 32;  // beyond this a program is not polling: apply

  struct Transitions {
    uint16_t count = 0;
    uint16_t x = 0, y = 0;  // position at the last one
  };

  void reset();
  void set_position(int x, int y);  // clamped to the ranges
  void button_info(Regs& r, Transitions (&t)[kButtons]);
  void update_buttons(uint8_t now);
  // Applies a report, or holds it back (moving the pointer alone) while its button change
  // would come at a place the program has not read; false when held.
  bool deliver(const Report& r);
  // Applies the held reports while each may be; with all, every one.
  void release_held(bool all);
  bool in_protected_area() const;
  // Bump the generation when what the presenter draws changed.
  void touch();

  bool installed_ = false;
  int level_ = -1;     // visibility level; drawn at 0
  int x_ = 0, y_ = 0;  // position in driver units
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  uint8_t buttons_ = 0;
  uint8_t unseen_presses_ = 0;  // pressed since the last status read
  Transitions presses_[kButtons], releases_[kButtons];
  uint16_t motion_x_ = 0, motion_y_ = 0;  // mickeys, two's complement
  int mickey_x_ = 8, mickey_y_ = 16;
  int last_x_ = -1, last_y_ = -1;  // host position of the last report, -1 before the first
  int seen_x_ = 320, seen_y_ = 100;  // where the program last read the pointer (function 3)
  Report held_[kHeldReports];
  int held_count_ = 0;
  uint64_t input_generation_ = 0;
  int motion_rest_x_ = 0, motion_rest_y_ = 0;  // mickey fractions not yet counted
  bool protect_set_ = false, protect_hidden_ = false;
  int protect_x1_ = 0, protect_y1_ = 0, protect_x2_ = 0, protect_y2_ = 0;
  uint64_t generation_ = 0;
  bool drawn_shown_ = false;
  int drawn_col_ = -1, drawn_row_ = -1;
};

}  // namespace pc
