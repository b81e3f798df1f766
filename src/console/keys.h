// The keys as getch returns them: a character key's ASCII code, or 0 and then, at the next
// call, the scan code of an extended key. Named here for the magazine as its colours are in
// conio.h, so nothing above the console writes a key's number.
#pragma once

#include "platform/keyboard.h"

namespace dos {

// Character keys.
namespace key {
inline constexpr int kCtrlL = 12, kEnter = 13, kEsc = 27, kSpace = 32;
// The first of an extended key's two codes.
inline constexpr int kExtended = 0;
}  // namespace key

// Extended keys: the second code.
namespace scan {
inline constexpr int kHome = pc::scan::kHome, kEnd = pc::scan::kEnd, kPgUp = pc::scan::kPgUp,
                     kPgDn = pc::scan::kPgDn, kUp = pc::scan::kUp, kDown = pc::scan::kDown,
                     kLeft = pc::scan::kLeft, kRight = pc::scan::kRight;
}  // namespace scan

}  // namespace dos
