// The DOS colour numbers and the ANSI ones (SGR 30-37 and 40-47, a terminal's palette entries
// 0-7) name the same eight colours in different orders: blue is 1 on the PC and 4 in ANSI, red
// the other way round, and so cyan and brown/yellow. The mapping swaps bits 0 and 2, so it is
// its own inverse. (tools/art reads this table too.)
#pragma once
#include <cstdint>

namespace pc {

inline constexpr uint8_t kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A DOS colour 0-15 as the terminal's palette index 0-15: the bright colours are 8-15 in both.
constexpr uint8_t AnsiOfDos(uint8_t dos) { return (dos & 8) | kAnsiOfDos[dos & 7]; }
// A terminal palette index 0-15 (or an SGR colour digit 0-7) as the DOS colour.
constexpr uint8_t DosOfAnsi(uint8_t ansi) { return AnsiOfDos(ansi); }

static_assert(DosOfAnsi(AnsiOfDos(1)) == 1 && AnsiOfDos(1) == 4 && AnsiOfDos(14) == 11);

}  // namespace pc
