// The main menu's drawing: background, toolbar, and the pop-up box of the open menu.
#pragma once
#include "menu/catalogue.h"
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

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;

constexpr int LabelLength(const char* s) {
  int n = 0;
  while (s[n]) ++n;
  return n;
}

struct Box {
  int x1, y1, x2, y2;  // frame included
};

// The box of a menu: half the longest label and a frame cell plus a blank cell each side
// across; a blank row above, below and between the items down.
constexpr Box MenuBox(int centerx, int centery, int items, int longest_label) {
  const int length = longest_label / 2, height = items - 1;
  return Box{centerx - length - 2, centery - height - 2, centerx + length + 2,
             centery + height + 2};
}

// The longest of the first `items` labels of a menu.
constexpr int LongestLabel(const char* const (&labels)[kSlots], int items) {
  int longest = 0;
  for (int i = 0; i < items; ++i)
    if (LabelLength(labels[i]) > longest) longest = LabelLength(labels[i]);
  return longest;
}

// Whether the settings keep the main menu on the 80x25 screen: every box inside it with a
// spare row below (the frame's window is one row taller) and above the toolbar, and every
// title ending left of the last cell, whose writing would scroll the screen. Usable where
// the settings are made, so a bad setting fails the build.
constexpr bool MenuLayoutFits(int centerx, int centery, int tblocy, const int (&tblocx)[kMenus],
                              const char* const (&titles)[kMenus],
                              const int (&numselect)[kMenus],
                              const char* const (&labels)[kMenus][kSlots]) {
  if (tblocy < 1 || tblocy > kScreenRows) return false;
  for (int m = 0; m < kMenus; ++m) {
    const int last_col = tblocx[m] + LabelLength(titles[m]) - 1;
    const int max_col = tblocy == kScreenRows ? kScreenCols - 1 : kScreenCols;
    if (tblocx[m] < 1 || last_col > max_col) return false;

    if (numselect[m] < 1 || numselect[m] > kSlots) return false;
    const Box b = MenuBox(centerx, centery, numselect[m], LongestLabel(labels[m], numselect[m]));
    if (b.x1 < 1 || b.x2 > kScreenCols || b.y1 < 1 || b.y2 + 1 > kScreenRows || b.y2 >= tblocy)
      return false;
  }
  return true;
}

}  // namespace mag
