/*
 * Draws the main menu: the background image, the toolbar titles, and the open menu's pop-up box,
 * which grows from its centre, gets a two-tone half-block frame and lists the items with the
 * current one highlighted. DrawMenu computes the box with MenuBox and stores its corners in
 * x1..y2. PopUp, DrawMenuSelects, EraseMenu and the menu loop's hit tests read those corners, so
 * DrawMenu must run first for the open menu. Each routine that writes hides the pointer while it
 * writes.
 */
#include "menu/menu_draw.h"

#include "console/conio.h"
#include "menu/display_modes.h"
#include "menu/screens.h"
#include "menu/catalogue.h"
#include "mouse/mouse.h"

namespace mag {

int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

namespace {

constexpr int kBoxBack = dos::LIGHTGRAY;
constexpr int kLitEdge = dos::WHITE;     // top and left: the light falls from there
constexpr int kShadeEdge = dos::DARKGRAY;
constexpr int kFrameOutside = dos::BLACK;

constexpr unsigned char kLowerHalf = 0xDC, kUpperHalf = 0xDF;
constexpr unsigned char kLeftHalf = 0xDD, kRightHalf = 0xDE;

constexpr unsigned kFrameMs = 8;
constexpr unsigned kErasePauseMs = 150;

void FullWindow() { dos::window(1, 1, kScreenCols, kScreenRows); }

void Colors(int fore, int back) {
  dos::textcolor(fore);
  dos::textbackground(back);
}

// Sets only the foreground. The background is whatever was set last.
void Glyph(int col, int row, int color, unsigned char glyph) {
  dos::textcolor(color);
  dos::gotoxy(col, row);
  dos::cprintf("%c", glyph);
}

}  // namespace

void ResetMenuDraw() { x1 = y1 = x2 = y2 = 0; }

// With any whichmenu other than 1, no background image is drawn.
void DrawMainMenu() {
  HideMouse();
  if (whichmenu == 1) Menu1();
  ShowMouse();
  DrawToolBar();
  DrawMenu();
}

void DrawToolBar() {
  HideMouse();
  for (int i = 1; i <= kMenus; ++i) {
    dos::gotoxy(TBLOCX[i - 1], TBLOCY);
    if (i == currentmenu) Colors(TBHighF, TBHighB);
    else Colors(TBNormF, TBNormB);
    dos::cprintf("%s", TBStrings[i - 1]);
  }
  // Resets the colours so later output does not take the last title's colours.
  NormalText();
  ShowMouse();
}

void DrawMenu() {
  const int m = currentmenu - 1;
  const int items = NumSelect[m];
  // For example, with centre (40,19), 3 items and a longest label of 10, length is 5 and height is
  // 2, which gives a box from (33,15) to (47,23).
  const Box box = MenuBox(CENTERX, CENTERY, items, LongestLabel(SELStrings[m], items));
  x1 = box.x1;
  y1 = box.y1;
  x2 = box.x2;
  y2 = box.y2;

  // PopUp animates up to the new corners just stored. Its last size is not cleared there, so the
  // clrscr below covers it.
  PopUp();
  HideMouse();

  dos::window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  dos::textbackground(kBoxBack);
  dos::clrscr();

  // One row taller than the box: the cursor step after the bottom right corner lands in the
  // spare row instead of scrolling the box.
  dos::window(x1, y1, x2, y2 + 1);
  const int width = x2 - x1 + 1, bottom = y2 - y1 + 1;
  // The side edges fill rows 2 to height-1 on the grey background still set: lit on the left,
  // shaded on the right.
  for (int i = 2; i <= y2 - y1; ++i) {
    Glyph(1, i, kLitEdge, kLeftHalf);
    Glyph(width, i, kShadeEdge, kRightHalf);
  }
  // Black behind the top and bottom rows, so the unused half of each half-block glyph shows black
  // outside the box.
  dos::textbackground(kFrameOutside);
  for (int i = 1; i <= width; ++i) {
    Glyph(i, 1, kLitEdge, kLowerHalf);
    Glyph(i, bottom, kShadeEdge, kUpperHalf);
  }

  FullWindow();
  ShowMouse();
  DrawMenuSelects();
}

// Starts from a one-cell window at the centre and widens each side by one per 8 ms frame until it
// reaches the inside of the frame. For the box (33,15)-(47,23), a1 goes from 39 to 34.
void PopUp() {
  int a1 = CENTERX - 1, a2 = CENTERX + 1;
  int b1 = CENTERY - 1, b2 = CENTERY + 1;
  dos::textbackground(kBoxBack);
  HideMouse();
  do {
    dos::window(a1 + 1, b1 + 1, a2 - 1, b2 - 1);
    dos::clrscr();
    if (x1 + 1 < a1) --a1;
    if (y1 + 1 < b1) --b1;
    if (x2 - 1 > a2) ++a2;
    if (y2 - 1 > b2) ++b2;
    dos::delay(kFrameMs);
  } while (x1 + 1 < a1 || y1 + 1 < b1 || x2 - 1 > a2 || y2 - 1 > b2);
  FullWindow();
  ShowMouse();
}

void DrawMenuSelects() {
  HideMouse();
  const int m = currentmenu - 1;
  int y = y1 + 2;
  for (int i = 1; i <= NumSelect[m]; ++i) {
    const char* label = SELStrings[m][i - 1];
    // Centres each label on CENTERX, so a 7-character label starts at column 40 - 3 = 37. Items
    // sit on rows y1+2, y1+4 and so on, which are the rows HoverSelect matches.
    const int length = LabelLength(label) / 2;
    if (i == currentselect) Colors(SELHighF, SELHighB);
    else Colors(SELNorm, kBoxBack);
    dos::gotoxy(CENTERX - length, y);
    dos::cprintf("%s", label);
    y += 2;
  }
  ShowMouse();
}

// Clears the box with NormalText's black background. The window stops at y2, so the spare row
// below is not cleared.
void EraseMenu() {
  HideMouse();
  NormalText();
  dos::window(x1, y1, x2, y2);
  dos::clrscr();
  FullWindow();
  ShowMouse();
  dos::delay(kErasePauseMs);
}

}  // namespace mag
