/*
 * Formats printf-style arguments with vcprintf and leaves the colour white, so later console
 * output continues in white.
 */
#include "menu/error_report.h"

#include <cstdarg>

#include "console/conio.h"

namespace mag {

void ReportError(const char* fmt, ...) {
  dos::textcolor(dos::LIGHTRED + dos::BLINK);
  dos::textbackground(dos::BLACK);
  dos::cprintf("ERROR: ");
  dos::textcolor(dos::LIGHTRED);
  va_list ap;
  va_start(ap, fmt);
  dos::vcprintf(fmt, ap);
  va_end(ap);
  dos::textcolor(dos::WHITE);
}

}  // namespace mag
