// How the VGA adapter shows video memory: the 16 colours, the blink and cursor rates, the
// text-mode pointer and which glyphs are blank. Every host that shows the PC's screen (the
// terminal presenter, the browser canvas, the final screen) asks here, so a cell looks the
// same everywhere.
#pragma once
#include <cstdint>

namespace pc {

class Machine;

// The default EGA/VGA palette as 0xRRGGBB, by DOS colour number (6 is brown, not dark yellow).
inline constexpr uint32_t kVgaRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The text modes refresh at 70 Hz. Blinking cells flip every 16 frames, the cursor every 8.
inline constexpr uint64_t kVgaFrameNs = 14'268'000;  // 1 s / 70.086 Hz
inline constexpr uint64_t kBlinkPhaseUs = 16 * kVgaFrameNs / 1000;   // 228 ms
inline constexpr uint64_t kCursorPhaseUs = 8 * kVgaFrameNs / 1000;   // 114 ms

// The glyphs that draw nothing in the PC font, whatever their foreground colour.
constexpr bool BlankGlyph(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// The attribute of the cell under the text-mode pointer: the usual default screen mask 77FFh
// and cursor mask 7700h applied to the cell, which swaps to the complementary colours.
constexpr uint8_t PointerAttr(uint8_t attr) { return (attr & 0x77) ^ 0x77; }

// Whether blinking cells are in their off phase at time t.
constexpr bool BlinkOff(uint64_t t_us) { return (t_us / kBlinkPhaseUs) & 1; }
// The next time after t at which the blink phase flips.
constexpr uint64_t NextBlinkFlipUs(uint64_t t_us) { return (t_us / kBlinkPhaseUs + 1) * kBlinkPhaseUs; }

// What one cell shows: its glyph in a foreground colour on a background colour (0-15 and 0-7).
struct CellLook {
  uint8_t glyph = ' ';
  uint8_t fg = 7;
  uint8_t bg = 0;
  bool blinks = false;  // a visible glyph whose blink bit is set: it changes with the phase
  bool operator==(const CellLook&) const = default;
};

// A glyph in an attribute as the adapter shows it with the blink phase given: in the off phase
// a blinking glyph is drawn in its background.
constexpr CellLook LookOf(uint8_t ch, uint8_t attr, bool blink_off) {
  CellLook look;
  look.glyph = ch;
  look.fg = attr & 0x0F;
  look.bg = (attr >> 4) & 0x07;
  if ((attr & 0x80) && look.fg != look.bg && !BlankGlyph(ch)) {
    look.blinks = true;
    if (blink_off) look.fg = look.bg;
  }
  return look;
}

// The screen as the adapter shows it at one blink phase, for hosts that walk every cell of a
// frame: where the pointer is, is looked up once.
class ScreenLook {
 public:
  ScreenLook(const Machine& m, bool blink_off);
  // Cell (col, row), 0-based: LookOf with the pointer's inverted attribute applied.
  CellLook at(int col, int row) const;

 private:
  const Machine& m_;
  bool blink_off_;
  int pointer_col_ = -1, pointer_row_ = -1;  // -1: no pointer drawn
};

// One cell, as ScreenLook shows it.
CellLook LookAt(const Machine& m, int col, int row, bool blink_off);

// The hardware cursor as the adapter draws it: an underline on the cell's last two scan lines
// but one, blinking at kCursorPhaseUs (visible in even phases); `shown` is false when it is
// hidden or off-screen.
struct CursorLook {
  bool shown = false;
  int col = 0, row = 0;
  int first_line = 0, last_line = 0;  // scan lines within the cell, 0 at the top
};
CursorLook CursorAt(const Machine& m, int cell_height);

}  // namespace pc
