// The INT 33h mouse driver, fed by the host's mouse reports.
#pragma once
#include <cstdint>

namespace pc {

// Register block as software interrupts take it: AX BX CX DX BP SI DI DS ES FLAGS.
struct Regs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, bp = 0, si = 0, di = 0, ds = 0, es = 0, flags = 0;
};

// DOS button bits.
inline constexpr uint8_t kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;

class MouseDriver {
 public:
  // Whether a driver is resident: the host decides (a terminal that reports a mouse).
  void set_installed(bool on) { installed_ = on; }
  bool installed() const { return installed_; }

  // Issue INT 33h with the function number in AX; every register is read and written back.
  void interrupt(Regs& r);

  // Host report: pointer over cell (col, row), 0-based, with the DOS button bits held now.
  void host_report(int col, int row, uint8_t buttons);
  // The host lost track of the buttons (focus change, suspend, child program): all released.
  void host_release_all();

  // For the presenter: the text-mode pointer is drawn while the visibility level is 0.
  bool pointer_shown() const;
  int pointer_col() const;  // 0-based cell under the pointer
  int pointer_row() const;

  // Power-on state (no reset issued yet).
  void power_on();

  // Bumped whenever the pointer's place or visibility changes, so the idle policy and the
  // presenter notice it.
  uint64_t generation() const { return generation_; }

 private:
  void reset();

  bool installed_ = false;
  int level_ = -1;             // visibility level; drawn at 0
  int x_ = 0, y_ = 0;          // position in driver units
  int min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
  uint8_t buttons_ = 0;
  uint16_t presses_[3] = {0, 0, 0}, releases_[3] = {0, 0, 0};
  uint16_t press_x_[3] = {0, 0, 0}, press_y_[3] = {0, 0, 0};
  uint16_t release_x_[3] = {0, 0, 0}, release_y_[3] = {0, 0, 0};
  int16_t motion_x_ = 0, motion_y_ = 0;
  int mickey_x_ = 8, mickey_y_ = 16;
  int last_col_ = -1, last_row_ = -1;
  uint64_t generation_ = 0;
};

}  // namespace pc
