// Colour text video memory: the single source of truth for what the PC shows.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

inline constexpr int kColumns = 80;
inline constexpr int kMaxRows = 50;
inline constexpr int kRowBytes = kColumns * 2;
inline constexpr int kVideoBytes = kRowBytes * kMaxRows;  // 8000
inline constexpr uint8_t kBlankAttr = 0x07;

// BIOS text modes the magazine uses.
inline constexpr int kModeC80 = 3;     // 80x25 colour
inline constexpr int kModeC4350 = 64;  // 80x50 colour (43 on EGA; we are VGA)

// Row-major cells of character byte then attribute byte, 160 bytes a row.
// Coordinates here are 0-based. Writes past the visible rows are kept, never shown.
class VideoMemory {
 public:
  VideoMemory() { set_mode(kModeC80); }

  int mode() const { return mode_; }
  int rows() const { return mode_ == kModeC4350 ? 50 : 25; }
  // A BIOS mode set: every cell blank in light grey on black.
  void set_mode(int mode);

  const uint8_t* bytes() const { return mem_; }
  // Direct access, as a program writing to segment B800h has. Counts as a change.
  uint8_t* mutable_bytes() { ++generation_; return mem_; }

  uint8_t ch(int col, int row) const { return mem_[offset(col, row)]; }
  uint8_t attr(int col, int row) const { return mem_[offset(col, row) + 1]; }
  void put(int col, int row, uint8_t ch, uint8_t attr);
  // Fill the inclusive rectangle with one character and attribute.
  void fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr);
  // Move rows top+1..bottom of the rectangle up one row; the bottom row becomes blanks in attr.
  void scroll_up(int left, int top, int right, int bottom, uint8_t attr);

  // Bumped on every change; lets the presenter and the idle policy notice output cheaply.
  uint64_t generation() const { return generation_; }

  static constexpr int offset(int col, int row) { return row * kRowBytes + col * 2; }

 private:
  uint8_t mem_[kVideoBytes];
  int mode_ = kModeC80;
  uint64_t generation_ = 0;
};

}  // namespace pc
