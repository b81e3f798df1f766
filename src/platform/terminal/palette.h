// The VGA text palette, and its stand-ins on terminals that cannot show it exactly.
#pragma once
#include <cstdint>

namespace pc {

// How many colours the terminal shows: its 16 themed ones, the fixed entries of the xterm
// 256-colour palette, or any 24-bit colour.
enum class ColorDepth : uint8_t { k16, k256, k24bit };

// The default EGA/VGA palette as 0xRRGGBB, by DOS colour number (6 is brown, not dark yellow).
inline constexpr uint32_t kVgaRgb[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The RGB value of an xterm 256-colour entry from 16 up: the 6x6x6 cube (16-231) and the
// grey ramp (232-255). Entries 0-15 follow the user's theme and have no fixed value.
uint32_t Xterm256Rgb(uint8_t index);

// The entry of 16-255 nearest to rgb. Never 0-15: a theme may have changed those.
uint8_t NearestXterm256(uint32_t rgb);

// DOS colour 0-15 -> its xterm 256-colour entry, computed once.
uint8_t VgaToXterm256(uint8_t dos_colour);

}  // namespace pc
