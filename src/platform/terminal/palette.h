// The VGA text palette, and its stand-ins on terminals that cannot show it exactly.
#pragma once
#include <cstdint>

#include "platform/vga_look.h"

namespace pc {

// How many colours the terminal shows: its 16 themed ones, the fixed entries of the xterm
// 256-colour palette, or any 24-bit colour.
enum class ColorDepth : uint8_t { k16, k256, k24bit };

// The RGB value of an xterm 256-colour entry from 16 up: the 6x6x6 cube (16-231) and the
// grey ramp (232-255). Entries 0-15 follow the user's theme and have no fixed value.
uint32_t Xterm256Rgb(uint8_t index);

// The entry of 16-255 nearest to rgb. Never 0-15: a theme may have changed those.
uint8_t NearestXterm256(uint32_t rgb);

// DOS colour 0-15 -> its xterm 256-colour entry, computed once.
uint8_t VgaToXterm256(uint8_t dos_colour);

}  // namespace pc
