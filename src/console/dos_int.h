// Software interrupts, as the run-time library's intr() issues them.
#pragma once
#include <cstdint>

namespace dos {

struct REGPACK {
  uint16_t r_ax, r_bx, r_cx, r_dx, r_bp, r_si, r_di, r_ds, r_es, r_flags;
};

// Loads the registers from *regs, issues the interrupt, stores every register back.
void intr(int intno, REGPACK* regs);

}  // namespace dos
