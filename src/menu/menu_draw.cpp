#include "menu/menu_draw.h"

#include "console/screens.h"
#include "menu/catalogue.h"
#include "mouse/mouse.h"

// Placeholder drawing: background only. The full toolbar and pop-ups replace this file.
namespace mag {

int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

void ResetMenuDraw() { x1 = y1 = x2 = y2 = 0; }

void DrawMainMenu() {
  HideMouse();
  if (whichmenu == 1) Menu1();
  ShowMouse();
  DrawToolBar();
  DrawMenu();
}
void DrawToolBar() {}
void DrawMenu() {}
void PopUp() {}
void DrawMenuSelects() {}
void EraseMenu() {}

}  // namespace mag
