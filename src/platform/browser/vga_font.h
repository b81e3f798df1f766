// The VGA ROM font's glyphs by code page 437 byte, converted at build time from Debian's
// console fonts (tools/webfont): 8x16 for the 25-line mode, 8x8 for the 50-line mode. Row 0 is
// the top; bit 7 of a row is its leftmost pixel.
#pragma once
#include <cstdint>

namespace pc {

extern const uint8_t kVgaFont16[256][16];
extern const uint8_t kVgaFont8[256][8];

}  // namespace pc
