// The PC's text screen as the VGA card puts it on the monitor: 720x400 pixels, cells 9 pixels
// wide and 16 high (8 high in the 50-line mode), in the exact VGA colours, with blink and the
// text-mode pointer. Only cells whose look changed are drawn again. The cursor is not in the
// pixels: it blinks on its own (the page draws it over them), so a waiting program need not
// wake nine times a second to blink it; `cursor` says where and how it shows.
#pragma once
#include <cstdint>

#include "platform/vga_look.h"
#include "platform/video.h"

namespace pc {

class Machine;

inline constexpr int kCellWidth = 9;
inline constexpr int kScreenWidth = kColumns * kCellWidth;  // 720
inline constexpr int kScreenHeight = 400;

// The cursor's bar over the pixels, in the cell's foreground colour; blinks at kCursorPhaseUs.
struct CursorBar {
  bool shown = false;
  int x = 0, y = 0, w = 0, h = 0;
  uint32_t rgb = 0;
  bool operator==(const CursorBar&) const = default;
};

// Pixels that changed, in screen pixels; empty when w or h is 0.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

// 0xAABBGGRR: the byte order of a canvas's RGBA image data on a little-endian machine.
constexpr uint32_t CanvasPixel(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

class TextCanvas {
 public:
  TextCanvas() { invalidate(); }

  // Brings the pixels up to date with the screen at time t; returns what changed.
  PixelRect draw(const Machine& m, uint64_t t_us);
  // Everything is drawn again at the next draw (after the canvas showed something else).
  void invalidate() { valid_ = false; }

  const uint32_t* pixels() const { return pixels_; }
  uint32_t pixel(int x, int y) const { return pixels_[y * kScreenWidth + x]; }
  int cell_height() const { return cell_height_; }

  // When the pixels next change by themselves (a blink phase), or UINT64_MAX.
  uint64_t next_change_us(uint64_t t_us) const;

  // Where the cursor shows now, as of the last draw.
  const CursorBar& cursor() const { return cursor_; }

 private:
  void draw_cell(int col, int row, const CellLook& look);

  uint32_t pixels_[kScreenWidth * kScreenHeight];
  CellLook drawn_[kMaxRows][kColumns];
  CursorBar cursor_;
  bool valid_ = false;
  int cell_height_ = 16;
  bool blinking_ = false;  // some visible cell blinks
};

}  // namespace pc
