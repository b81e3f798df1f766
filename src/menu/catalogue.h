// The table of contents: menus, items, the viewer bound to each item, record
// offsets in the data file, the main menu's layout and colour settings, and navigation state.
#pragma once
#include <cstdint>

namespace mag {

inline constexpr int kMenus = 3;
inline constexpr int kSlots = 4;  // items a menu can hold
inline constexpr int kArticles = kMenus * kSlots;

using ActionProc = void (*)();

extern const char* const TBStrings[kMenus];
extern const int TBLOCX[kMenus];
extern const int NumSelect[kMenus];
extern const char* const SELStrings[kMenus][kSlots];
extern ActionProc Action[kMenus][kSlots];
extern const int32_t TextOff[kArticles];

extern int currentmenu;
extern int currentselect;
extern int article;
extern int pic;
extern int GoMag;

extern int CENTERX, CENTERY, TBLOCY;
extern int TBNormF, TBHighF, TBNormB, TBHighB;
extern int SELNorm, SELHighF, SELHighB;
extern int whichmenu;

void GoMenu1();
void InitVars();
// The article number of the current item: items of all menus counted from 1 in order.
int ArticleNumber();

void ResetCatalogue();  // initial values, for tests

}  // namespace mag
