// Where the main menu's pieces land on the 80x25 screen: the settings GoMenu1 makes, the box
// formula, and the check that a catalogue keeps every box and title on the screen. Constant
// expressions only, so the catalogue checks itself when the program is built and the issue
// tools check a layout file by the same rules before anything is built.
#pragma once
#include "menu/catalogue_shape.h"

namespace mag {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;

// The layout GoMenu1 sets: the centre of the pop-up box and the toolbar's row.
inline constexpr int kMenuCenterX = 40, kMenuCenterY = 19, kToolbarRow = 25;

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

// Whether a box keeps to the screen with a spare row below it (the frame's window is one row
// taller) and ends above the toolbar.
constexpr bool BoxFits(const Box& b, int tblocy) {
  return b.x1 >= 1 && b.x2 <= kScreenCols && b.y1 >= 1 && b.y2 + 1 <= kScreenRows &&
         b.y2 < tblocy;
}

// The last column a toolbar title may use: writing the screen's last cell would scroll it.
constexpr int LastTitleColumn(int tblocy) {
  return tblocy == kScreenRows ? kScreenCols - 1 : kScreenCols;
}

// The longest of the first `items` labels of a menu.
constexpr int LongestLabel(const char* const (&labels)[kSlots], int items) {
  int longest = 0;
  for (int i = 0; i < items; ++i)
    if (LabelLength(labels[i]) > longest) longest = LabelLength(labels[i]);
  return longest;
}

// Whether the settings keep the main menu on the 80x25 screen: every box inside it and
// above the toolbar, and every title ending left of the last cell. Usable where the settings
// are made, so a bad setting fails the build.
constexpr bool MenuLayoutFits(int centerx, int centery, int tblocy, const int (&tblocx)[kMenus],
                              const char* const (&titles)[kMenus],
                              const int (&numselect)[kMenus],
                              const char* const (&labels)[kMenus][kSlots]) {
  if (tblocy < 1 || tblocy > kScreenRows) return false;
  for (int m = 0; m < kMenus; ++m) {
    const int last_col = tblocx[m] + LabelLength(titles[m]) - 1;
    if (tblocx[m] < 1 || last_col > LastTitleColumn(tblocy)) return false;

    if (numselect[m] < 1 || numselect[m] > kSlots) return false;
    if (!BoxFits(MenuBox(centerx, centery, numselect[m], LongestLabel(labels[m], numselect[m])),
                 tblocy))
      return false;
  }
  return true;
}

}  // namespace mag
