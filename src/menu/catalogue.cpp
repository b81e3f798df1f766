#include "menu/catalogue.h"

#include "menu/menu_draw.h"
#include "viewers/article_loader.h"
#include "viewers/article_reader.h"
#include "viewers/art_viewer.h"
#include "viewers/picture_launch.h"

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
// The layout GoMenu1 sets, checked against the screen when the program is built.
constexpr int kCenterX = 40, kCenterY = 19, kToolbarRow = 25;
static_assert(MenuLayoutFits(kCenterX, kCenterY, kToolbarRow, TBLOCX, TBStrings, NumSelect,
                             SELStrings),
              "the main menu's boxes or titles leave the screen");

ActionProc Action[kMenus][kSlots] = {};
const int32_t TextOff[kArticles] = {0, 901, 42718, 0, 0, 1609, 21753, 34744, 0, 0, 0, 0};

int currentmenu = 1;
int currentselect = 1;
int article = 1;
int pic = 1;
int GoMag = 0;

int CENTERX = kCenterX, CENTERY = kCenterY, TBLOCY = kToolbarRow;
int TBNormF = 3, TBHighF = 11, TBNormB = 0, TBHighB = 0;
int SELNorm = 0, SELHighF = 15, SELHighB = 7;
int whichmenu = 1;

void ResetCatalogue() {
  for (auto& menu : Action)
    for (auto& slot : menu) slot = nullptr;
  currentmenu = currentselect = article = pic = 1;
  GoMag = 0;
  CENTERX = kCenterX; CENTERY = kCenterY; TBLOCY = kToolbarRow;
  TBNormF = 3; TBHighF = 11; TBNormB = 0; TBHighB = 0;
  SELNorm = 0; SELHighF = 15; SELHighB = 7;
  whichmenu = 1;
}

void GoMenu1() {
  CENTERX = kCenterX;
  CENTERY = kCenterY;
  TBLOCY = kToolbarRow;
  TBNormF = 3;
  TBHighF = 11;
  TBNormB = 0;
  TBHighB = 0;
  SELNorm = 0;
  SELHighF = 15;
  whichmenu = 1;
  if (GoMag == 1) DrawMainMenu();
}

void InitVars() {
  for (auto& menu : Action)
    for (auto& slot : menu) slot = nullptr;
  ClearBuffer();
  Action[0][0] = ShowArticle;
  Action[0][1] = ShowArticle;
  Action[1][0] = ShowArticle;
  Action[1][1] = ShowAPic;
  Action[1][2] = ShowAPic;
  Action[2][0] = ShowAAscii;
  Action[2][1] = ShowAAscii;
  Action[2][2] = ShowAAscii;
}

int ArticleNumber() {
  int n = 0;
  for (int k = 1; k <= currentmenu - 1; ++k) n += NumSelect[k - 1];
  return n + currentselect;
}

}  // namespace mag
