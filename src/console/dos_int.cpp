#include "console/dos_int.h"

#include "platform/machine.h"

namespace dos {

void intr(int intno, REGPACK* regs) {
  if (intno != 0x33 || !regs) return;  // the mouse driver is the only resident service here
  pc::Regs r{regs->r_ax, regs->r_bx, regs->r_cx, regs->r_dx, regs->r_bp,
             regs->r_si, regs->r_di, regs->r_ds, regs->r_es, regs->r_flags};
  pc::machine().mouse.interrupt(r);
  *regs = REGPACK{r.ax, r.bx, r.cx, r.dx, r.bp, r.si, r.di, r.ds, r.es, r.flags};
}

}  // namespace dos
