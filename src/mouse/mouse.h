// The program's mouse module: thin wrappers over the INT 33h driver functions, sharing one
// register block. While Mouse is 0 every wrapper but InitMouse does nothing.
#pragma once
#include "console/dos_int.h"

namespace mag {

extern int Mouse;         // 1 when a driver answered InitMouse at start-up
extern dos::REGPACK reg;  // the register block every wrapper loads and reads back

// A range of pointer positions along one axis, in driver units (8 to a text cell).
struct MouseRange {
  int min, max;
};

int InitMouse();
void ShowMouse();
void HideMouse();
void GetMouseStatus(int* x, int* y, int* button);
void GetTextMouseStatus(int* x, int* y, int* button);
void SetMousePosition(int x, int y);
void GetMouseButtonPressInfo(int* button, int* buttonstatus, int* presses, int* x, int* y);
void GetMouseButtonReleaseInfo(int* button, int* buttonstatus, int* presses, int* x, int* y);
void SetMouseMinMaxX(int Xmin, int Xmax);
void SetMouseMinMaxY(int Ymin, int Ymax);
void GetMouseMotionCounters(int* xcounter, int* ycounter);
void SetMouseMickeyRatio(int x, int y);
void SetMouseProtectPosition(int x1, int y1, int x2, int y2);

void ResetMouseModule();  // initial values, for tests

}  // namespace mag
