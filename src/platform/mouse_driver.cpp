#include "platform/mouse_driver.h"

namespace pc {

// Minimal driver: reset, show/hide, status. The full driver replaces this file.
void MouseDriver::power_on() {
  level_ = -1;
  x_ = y_ = 0;
  buttons_ = 0;
  ++generation_;
}

void MouseDriver::reset() {
  level_ = -1;
  min_x_ = 0; max_x_ = 639; min_y_ = 0; max_y_ = 199;
  x_ = 320; y_ = 96;
  buttons_ = 0;
  ++generation_;
}

void MouseDriver::interrupt(Regs& r) {
  if (!installed_) return;
  switch (r.ax) {
    case 0: reset(); r.ax = 0xFFFF; r.bx = 3; break;
    case 1: if (level_ < 0) ++level_; ++generation_; break;
    case 2: --level_; ++generation_; break;
    case 3: r.bx = buttons_; r.cx = static_cast<uint16_t>(x_); r.dx = static_cast<uint16_t>(y_); break;
    default: break;
  }
}

void MouseDriver::host_report(int col, int row, uint8_t buttons) {
  x_ = col * 8;
  y_ = row * 8;
  buttons_ = buttons;
  ++generation_;
}

void MouseDriver::host_release_all() { buttons_ = 0; }

bool MouseDriver::pointer_shown() const { return installed_ && level_ == 0; }
int MouseDriver::pointer_col() const { return x_ / 8; }
int MouseDriver::pointer_row() const { return y_ / 8; }

}  // namespace pc
