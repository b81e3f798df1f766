#include "mouse/mouse.h"

// Placeholder: no driver calls yet. The full module replaces this file.
namespace mag {

int Mouse = 0;
dos::REGPACK reg{};

void ResetMouseModule() { Mouse = 0; reg = dos::REGPACK{}; }
int InitMouse() { reg.r_ax = 0; dos::intr(0x33, &reg); return reg.r_ax != 0 ? 1 : 0; }
void ShowMouse() {}
void HideMouse() {}
void GetMouseStatus(int*, int*, int*) {}
void GetTextMouseStatus(int*, int*, int*) {}
void SetMousePosition(int, int) {}
void GetMouseButtonPressInfo(int*, int*, int*, int*, int*) {}
void GetMouseButtonReleaseInfo(int*, int*, int*, int*, int*) {}
void SetMouseMinMaxX(int, int) {}
void SetMouseMinMaxY(int, int) {}
void GetMouseMotionCounters(int*, int*) {}
void SetMouseMickeyRatio(int, int) {}
void SetMouseProtectPosition(int, int, int, int) {}

}  // namespace mag
