// The program's mouse module: thin wrappers over the INT 33h driver functions, sharing one
// register block. While Mouse is 0 every wrapper but InitMouse does nothing.
#pragma once
#include "console/dos_int.h"

namespace mag {

extern int Mouse;
extern dos::REGPACK reg;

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
