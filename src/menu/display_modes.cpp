/*
 * Switches the text mode between 80x25 and 80x50 and puts the colours back to light grey on black.
 */
#include "menu/display_modes.h"

#include "console/conio.h"
#include "console/dos_stdio.h"

namespace mag {

void LowRes() { dos::textmode(dos::C80); }
void HighRes() { dos::textmode(dos::C4350); }

void NormalText() {
  dos::printf("\x1b[0;m");
  dos::textcolor(dos::LIGHTGRAY);
  dos::textbackground(dos::BLACK);
}

}  // namespace mag
