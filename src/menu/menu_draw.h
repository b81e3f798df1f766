// The main menu's drawing: background, toolbar, and the pop-up box of the open menu.
#pragma once

namespace mag {

// Corners of the box last drawn, frame included; 1-based.
extern int x1, y1, x2, y2;

void DrawMainMenu();
void DrawToolBar();
void DrawMenu();
void PopUp();
void DrawMenuSelects();
void EraseMenu();

void ResetMenuDraw();  // initial values, for tests

}  // namespace mag
