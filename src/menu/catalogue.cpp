/*
 * Holds the catalogue's changing state: the Action table, the navigation numbers, and the main
 * menu's layout and colours. Menu1Settings writes the layout and colours, GoMenu1 applies them and
 * redraws once GoMag is 1, and ResetCatalogue restores everything, including the highlight
 * background that GoMenu1 leaves alone.
 */
#include "menu/catalogue.h"

#include "console/conio.h"
#include "menu/menu_draw.h"

namespace mag {

namespace {

// The settings GoMenu1 makes; its layout is menu_geometry.h's, checked in catalogue.h.
constexpr int kCenterX = kMenuCenterX, kCenterY = kMenuCenterY;
constexpr int kTitleFore = dos::CYAN, kTitleBack = dos::BLACK;
constexpr int kOpenTitleFore = dos::LIGHTCYAN, kOpenTitleBack = dos::BLACK;
constexpr int kItemFore = dos::BLACK;
constexpr int kHighlightFore = dos::WHITE, kHighlightBack = dos::LIGHTGRAY;

// Everything GoMenu1 sets; it leaves the highlight's background as it is.
void Menu1Settings() {
  CENTERX = kCenterX;
  CENTERY = kCenterY;
  TBLOCY = kToolbarRow;
  TBNormF = kTitleFore;
  TBHighF = kOpenTitleFore;
  TBNormB = kTitleBack;
  TBHighB = kOpenTitleBack;
  SELNorm = kItemFore;
  SELHighF = kHighlightFore;
  whichmenu = 1;
}

}  // namespace

// Every slot starts null. The menu loop and Main skip a null slot.
ActionProc Action[kMenus][kSlots] = {};

int currentmenu = 1;
int currentselect = 1;
int article = 1;
int pic = 1;
int GoMag = 0;

// These initial values match Menu1Settings, so the state is right before GoMenu1 ever runs.
int CENTERX = kCenterX, CENTERY = kCenterY, TBLOCY = kToolbarRow;
int TBNormF = kTitleFore, TBNormB = kTitleBack;
int TBHighF = kOpenTitleFore, TBHighB = kOpenTitleBack;
int SELNorm = kItemFore;
int SELHighF = kHighlightFore, SELHighB = kHighlightBack;
int whichmenu = 1;

void ResetCatalogue() {
  for (auto& menu : Action)
    for (auto& slot : menu) slot = nullptr;
  currentmenu = currentselect = article = pic = 1;
  GoMag = 0;
  Menu1Settings();
  SELHighB = kHighlightBack;
}

void GoMenu1() {
  Menu1Settings();
  // Before start-up sets GoMag, GoMenu1 only stores settings and draws nothing.
  if (GoMag == 1) DrawMainMenu();
}

// Counts the real items of earlier menus from NumSelect, not kSlots. For example, if menu 1 has 4
// items, item 3 of menu 2 is 4 + 3 = 7.
int ArticleNumberOf(int menu, int select) {
  int n = 0;
  for (int k = 1; k <= menu - 1; ++k) n += NumSelect[k - 1];
  return n + select;
}

int ArticleNumber() { return ArticleNumberOf(currentmenu, currentselect); }

}  // namespace mag
