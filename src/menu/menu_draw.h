// The main menu's drawing: background, toolbar, and the pop-up box of the open menu.
#pragma once
#include "menu/catalogue.h"
#include "menu/menu_geometry.h"
#include "mouse/mouse.h"

namespace mag {

// Corners of the box last drawn, frame included; 1-based. The names are also C's Bessel
// functions (::y1): code using them is written inside namespace mag, where mag's come first.
extern int x1, y1, x2, y2;

// The pointer's rows while the main menu shows in the 80x50 mode: rows 2 to 48. A viewer
// that narrows the range gives this one back.
inline constexpr MouseRange kMenuMouseY{8, 376};

void DrawMainMenu();
void DrawToolBar();
void DrawMenu();
void PopUp();
void DrawMenuSelects();
void EraseMenu();

void ResetMenuDraw();  // initial values, for tests

}  // namespace mag
