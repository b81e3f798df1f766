#include "platform/mouse_driver.h"

#include <algorithm>
#include <climits>

#include "platform/machine.h"
#include "platform/video.h"

namespace pc {
namespace {

constexpr int kMaxX = kColumns * kUnitsPerCell - 1;  // 639
constexpr int kLevelFloor = INT16_MIN;               // the driver keeps the level in a word

// Registers carry signed words for positions and ranges.
int sword(uint16_t v) { return static_cast<int16_t>(v); }
uint16_t word(int v) { return static_cast<uint16_t>(v); }

// Cell of a unit position, rounding towards minus infinity (ranges may be negative).
int cell_of(int units) {
  return units >= 0 ? units / kUnitsPerCell : -((-units + kUnitsPerCell - 1) / kUnitsPerCell);
}

int screen_rows() { return machine().video.rows(); }

}  // namespace

void MouseDriver::power_on() {
  // No reset() here: it asks the PC for the text rows, and the PC is still being built.
  level_ = -1;
  min_x_ = 0; max_x_ = kMaxX;
  min_y_ = 0; max_y_ = 25 * kUnitsPerCell - 1;
  x_ = 320; y_ = 100;
  buttons_ = unseen_presses_ = 0;
  for (auto& t : presses_) t = Transitions{};
  for (auto& t : releases_) t = Transitions{};
  motion_x_ = motion_y_ = 0;
  mickey_x_ = 8; mickey_y_ = 16;
  last_x_ = last_y_ = -1;
  seen_x_ = x_; seen_y_ = y_;
  held_count_ = 0;
  motion_rest_x_ = motion_rest_y_ = 0;
  protect_set_ = protect_hidden_ = false;
  drawn_shown_ = false;
  drawn_col_ = drawn_row_ = -1;
  ++generation_;
}

void MouseDriver::reset() {
  const int rows = screen_rows();
  level_ = -1;
  min_x_ = 0; max_x_ = kMaxX;
  min_y_ = 0; max_y_ = rows * kUnitsPerCell - 1;
  x_ = (kMaxX + 1) / 2;
  y_ = rows * kUnitsPerCell / 2;
  buttons_ = unseen_presses_ = 0;
  for (auto& t : presses_) t = Transitions{};
  for (auto& t : releases_) t = Transitions{};
  motion_x_ = motion_y_ = 0;
  mickey_x_ = 8; mickey_y_ = 16;
  protect_set_ = protect_hidden_ = false;
  // A reset puts the pointer where the program knows it is; what was held back is dropped
  // with the counters it would have changed.
  seen_x_ = x_; seen_y_ = y_;
  held_count_ = 0;
  // last_x_/last_y_ stay: the mouse on the desk did not move, so motion goes on from there.
  touch();
}

void MouseDriver::set_position(int x, int y) {
  x_ = std::clamp(x, min_x_, max_x_);
  y_ = std::clamp(y, min_y_, max_y_);
  if (protect_set_ && in_protected_area()) protect_hidden_ = true;
  touch();
}

bool MouseDriver::in_protected_area() const {
  const int col = cell_of(x_), row = cell_of(y_);
  return col >= cell_of(protect_x1_) && col <= cell_of(protect_x2_) &&
         row >= cell_of(protect_y1_) && row <= cell_of(protect_y2_);
}

void MouseDriver::button_info(Regs& r, Transitions (&t)[kButtons]) {
  const uint16_t which = r.bx;
  r.ax = buttons_;
  if (which >= kButtons) {
    r.bx = 0;
    r.cx = word(x_);
    r.dx = word(y_);
    return;
  }
  r.bx = t[which].count;
  r.cx = t[which].x;
  r.dx = t[which].y;
  t[which].count = 0;
}

void MouseDriver::interrupt(Regs& r) {
  if (!installed_) return;
  switch (r.ax) {
    case kReset:
      reset();
      r.ax = 0xFFFF;  // driver present
      r.bx = kButtons;
      break;
    case kShow:
      if (level_ < 0) ++level_;
      protect_set_ = protect_hidden_ = false;
      touch();
      break;
    case kHide:
      if (level_ > kLevelFloor) --level_;
      touch();
      break;
    case kStatus:
      r.bx = buttons_ | unseen_presses_;
      unseen_presses_ = 0;
      r.cx = word(x_);
      r.dx = word(y_);
      seen_x_ = x_;
      seen_y_ = y_;
      release_held(false);  // the place is read: its button changes follow
      break;
    case kSetPosition:
      release_held(true);
      set_position(sword(r.cx), sword(r.dx));
      seen_x_ = x_;
      seen_y_ = y_;
      break;
    case kPressInfo:
      release_held(true);
      button_info(r, presses_);
      break;
    case kReleaseInfo:
      release_held(true);
      button_info(r, releases_);
      break;
    case kRangeX:
      min_x_ = std::min(sword(r.cx), sword(r.dx));
      max_x_ = std::max(sword(r.cx), sword(r.dx));
      set_position(x_, y_);
      break;
    case kRangeY:
      min_y_ = std::min(sword(r.cx), sword(r.dx));
      max_y_ = std::max(sword(r.cx), sword(r.dx));
      set_position(x_, y_);
      break;
    case kMotion:
      release_held(true);
      r.cx = motion_x_;
      r.dx = motion_y_;
      motion_x_ = motion_y_ = 0;
      break;
    case kMickeyRatio:
      mickey_x_ = r.cx;
      mickey_y_ = r.dx;
      break;
    case kProtect:
      protect_x1_ = std::min(sword(r.cx), sword(r.si));
      protect_x2_ = std::max(sword(r.cx), sword(r.si));
      protect_y1_ = std::min(sword(r.dx), sword(r.di));
      protect_y2_ = std::max(sword(r.dx), sword(r.di));
      protect_set_ = true;
      set_position(x_, y_);
      break;
    default:
      break;  // functions this driver does not offer leave the registers alone
  }
}

void MouseDriver::update_buttons(uint8_t now) {
  for (int i = 0; i < kButtons; ++i) {
    const uint8_t bit = static_cast<uint8_t>(1u << i);
    if ((now & bit) == (buttons_ & bit)) continue;
    if (now & bit) unseen_presses_ |= bit;
    Transitions& t = (now & bit) ? presses_[i] : releases_[i];
    ++t.count;
    t.x = word(x_);
    t.y = word(y_);
  }
  buttons_ = now;
}

void MouseDriver::host_report(int col, int row, uint8_t buttons) {
  // A cell beyond the screen is its edge cell, so the pointer stays on a cell's first unit.
  col = std::clamp(col, 0, kColumns - 1);
  row = std::clamp(row, 0, screen_rows() - 1);
  host_report_units(col * kUnitsPerCell, row * kUnitsPerCell, buttons);
}

void MouseDriver::host_report_units(int x, int y, uint8_t buttons) {
  if (!installed_) return;
  x = std::clamp(x, 0, kMaxX);
  y = std::clamp(y, 0, screen_rows() * kUnitsPerCell - 1);
  if (last_x_ >= 0) {
    // Mickeys per 8 units; the remainder carries over, so slow moves still add up.
    const int mx = (x - last_x_) * mickey_x_ + motion_rest_x_;
    const int my = (y - last_y_) * mickey_y_ + motion_rest_y_;
    motion_x_ = word(motion_x_ + mx / kUnitsPerCell);
    motion_y_ = word(motion_y_ + my / kUnitsPerCell);
    motion_rest_x_ = mx % kUnitsPerCell;
    motion_rest_y_ = my % kUnitsPerCell;
  }
  last_x_ = x;
  last_y_ = y;
  const Report r{x, y, static_cast<uint8_t>(buttons & kButtonMask)};
  ++input_generation_;
  if (held_count_ == kHeldReports) release_held(true);
  if (held_count_ > 0 || !deliver(r)) {
    held_[held_count_++] = r;
    touch();  // the pointer is drawn where the mouse is, whatever the program has read
  }
}

bool MouseDriver::deliver(const Report& r) {
  set_position(r.x, r.y);
  if (r.buttons != buttons_ && (x_ != seen_x_ || y_ != seen_y_)) return false;
  update_buttons(r.buttons);
  return true;
}

void MouseDriver::release_held(bool all) {
  int done = 0;
  while (done < held_count_) {
    const Report& r = held_[done];
    if (all) {
      set_position(r.x, r.y);
      update_buttons(r.buttons);
    } else if (!deliver(r)) {
      break;
    }
    ++done;
  }
  std::copy(held_ + done, held_ + held_count_, held_);
  held_count_ -= done;
  if (done > 0) ++input_generation_;
}

void MouseDriver::host_release_all() {
  release_held(true);
  update_buttons(0);
  ++input_generation_;
}

bool MouseDriver::pointer_shown() const {
  if (!installed_ || level_ != 0 || protect_hidden_) return false;
  const int col = pointer_col(), row = pointer_row();
  return col >= 0 && col < kColumns && row >= 0 && row < screen_rows();
}

int MouseDriver::pointer_col() const {
  return cell_of(held_count_ ? std::clamp(held_[held_count_ - 1].x, min_x_, max_x_) : x_);
}
int MouseDriver::pointer_row() const {
  return cell_of(held_count_ ? std::clamp(held_[held_count_ - 1].y, min_y_, max_y_) : y_);
}

void MouseDriver::touch() {
  const bool shown = pointer_shown();
  const int col = pointer_col(), row = pointer_row();
  if (shown == drawn_shown_ && (!shown || (col == drawn_col_ && row == drawn_row_))) return;
  drawn_shown_ = shown;
  drawn_col_ = col;
  drawn_row_ = row;
  ++generation_;
}

}  // namespace pc
