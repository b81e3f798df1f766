// The colour text page, written directly as a DOS program does through a far pointer to
// segment B800h: row-major cells of character byte then attribute byte.
#pragma once
#include <cstdint>

namespace dos {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRowBytes = 2 * kTextColumns;
inline constexpr int kTextPageBytes = kTextRowBytes * 50;  // the 80x50 mode's page, 8000 bytes

// The first byte of the page; kTextPageBytes may be written. Every call counts as a change
// of the screen, so take it once per drawing and after the console calls that precede it.
uint8_t* text_page();

}  // namespace dos
