/*
 * Wraps the mouse driver's INT 33h functions. Each wrapper loads the function number and its
 * arguments into the shared reg block, calls intr, and reads the results back from the same block.
 * Mouse, which the caller sets from InitMouse, gates every other wrapper, so without a driver they
 * return at once and leave their output pointers unchanged. Results are read as signed 16-bit
 * values.
 */
#include "mouse/mouse.h"

#include <cstdint>

#include "console/dos_stdio.h"

namespace mag {

int Mouse = 0;
// Shared by every call, so it holds the last call's registers until the next call.
dos::REGPACK reg{};

namespace {

constexpr int kMouseInt = 0x33;
constexpr int kMaxMickeyX = 0x7FFE;
constexpr int kMaxMickeyY = 0x7FFD;

void Call() { dos::intr(kMouseInt, &reg); }

// Results are read as the program's 16-bit ints hold them.
int Signed(uint16_t v) { return static_cast<int16_t>(v); }
// Keeps the low 16 bits: -1 becomes 0xFFFF.
uint16_t Word(int v) { return static_cast<uint16_t>(v); }

// The functions that take their two values in CX and DX and answer nothing.
void CallWithCxDx(uint16_t fn, int cx, int dx) {
  reg.r_ax = fn;
  reg.r_cx = Word(cx);
  reg.r_dx = Word(dx);
  Call();
}

// BX carries the button number in and the press or release count out.
void ButtonInfo(uint16_t fn, int* button, int* buttonstatus, int* presses, int* x, int* y) {
  if (!Mouse) return;
  reg.r_ax = fn;
  reg.r_bx = Word(*button);
  Call();
  *buttonstatus = Signed(reg.r_ax);
  *presses = Signed(reg.r_bx);
  *x = Signed(reg.r_cx);
  *y = Signed(reg.r_dx);
}

}  // namespace

// With Mouse at 0, every wrapper but InitMouse returns at once.
void ResetMouseModule() {
  Mouse = 0;
  reg = dos::REGPACK{};
}

// Always asks the driver, also while Mouse is set: it is the reset after a child program.
int InitMouse() {
  // Function 0. A nonzero AX on return means a driver answered. The result is returned as 1 or 0;
  // Mouse itself is not set here.
  reg.r_ax = 0;
  Call();
  return reg.r_ax != 0 ? 1 : 0;
}

void ShowMouse() {
  if (!Mouse) return;
  reg.r_ax = 1;
  Call();
}

void HideMouse() {
  if (!Mouse) return;
  reg.r_ax = 2;
  Call();
}

void GetMouseStatus(int* x, int* y, int* button) {
  if (!Mouse) return;
  reg.r_ax = 3;
  Call();
  *x = Signed(reg.r_cx);
  *y = Signed(reg.r_dx);
  *button = Signed(reg.r_bx);
}

// Driver units are 8 to a cell, converted to 1-based cells. For example, CX 312 gives 312 >> 3 =
// 39, plus 1 = column 40. The shift works on the unsigned register, so no sign is carried.
void GetTextMouseStatus(int* x, int* y, int* button) {
  if (!Mouse) return;
  reg.r_ax = 3;
  Call();
  *x = (reg.r_cx >> 3) + 1;
  *y = (reg.r_dx >> 3) + 1;
  *button = Signed(reg.r_bx);
}

void SetMousePosition(int x, int y) {
  if (Mouse) CallWithCxDx(4, x, y);
}

void GetMouseButtonPressInfo(int* button, int* buttonstatus, int* presses, int* x, int* y) {
  ButtonInfo(5, button, buttonstatus, presses, x, y);
}

void GetMouseButtonReleaseInfo(int* button, int* buttonstatus, int* presses, int* x, int* y) {
  ButtonInfo(6, button, buttonstatus, presses, x, y);
}

void SetMouseMinMaxX(int Xmin, int Xmax) {
  if (Mouse) CallWithCxDx(7, Xmin, Xmax);
}

void SetMouseMinMaxY(int Ymin, int Ymax) {
  if (Mouse) CallWithCxDx(8, Ymin, Ymax);
}

void GetMouseMotionCounters(int* xcounter, int* ycounter) {
  if (!Mouse) return;
  reg.r_ax = 11;
  Call();
  *xcounter = Signed(reg.r_cx);
  *ycounter = Signed(reg.r_dx);
}

// Both values are checked before any register is loaded, so a value out of range prints a message
// and leaves the driver's ratio as it was.
void SetMouseMickeyRatio(int x, int y) {
  if (!Mouse) return;
  if (x < 0 || x > kMaxMickeyX) {
    dos::printf("\nSetMouseMickeyRatio Error : X value out of range\n");
    return;
  }
  if (y < 0 || y > kMaxMickeyY) {
    dos::printf("\nSetMouseMickeyRatio Error : Y value out of range\n");
    return;
  }
  CallWithCxDx(15, x, y);
}

// Needs four values, in CX, DX, SI and DI, so it loads reg itself. The parameters hide mag's
// x1..y2 inside this function.
void SetMouseProtectPosition(int x1, int y1, int x2, int y2) {
  if (!Mouse) return;
  reg.r_ax = 16;
  reg.r_cx = Word(x1);
  reg.r_dx = Word(y1);
  reg.r_si = Word(x2);
  reg.r_di = Word(y2);
  Call();
}

}  // namespace mag
