#include "menu/catalogue.h"

#include "console/conio.h"
#include "menu/menu_draw.h"

namespace mag {

constexpr const char* TBStrings[kMenus] = {"Information", "Features", "Art Ads"};
constexpr int TBLOCX[kMenus] = {5, 37, 65};
constexpr int NumSelect[kMenus] = {2, 3, 3};
constexpr const char* SELStrings[kMenus][kSlots] = {
    {"About the Magazine", "Beatings and Masturbations", "", ""},
    {"This Month's Specials", "BiG DUSK!", "A Feature VGA", ""},
    {"The Wreck [Halcyon/Lowtide]", "The Lighthouse [Nox/Gloom]",
     "Black Pier Exchange [Sable/Low Tide Crew]", ""},
};
const int32_t TextOff[kArticles] = {0, 901, 42718, 0, 0, 1609, 21753, 34744, 0, 0, 0, 0};

namespace {

// The settings GoMenu1 makes; the layout is checked against the screen when the program is
// built.
constexpr int kCenterX = 40, kCenterY = 19, kToolbarRow = 25;
static_assert(MenuLayoutFits(kCenterX, kCenterY, kToolbarRow, TBLOCX, TBStrings, NumSelect,
                             SELStrings),
              "the main menu's boxes or titles leave the screen");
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

ActionProc Action[kMenus][kSlots] = {};

int currentmenu = 1;
int currentselect = 1;
int article = 1;
int pic = 1;
int GoMag = 0;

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
  if (GoMag == 1) DrawMainMenu();
}

int ArticleNumberOf(int menu, int select) {
  int n = 0;
  for (int k = 1; k <= menu - 1; ++k) n += NumSelect[k - 1];
  return n + select;
}

int ArticleNumber() { return ArticleNumberOf(currentmenu, currentselect); }

}  // namespace mag
