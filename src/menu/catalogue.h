// The table of contents: menus, items, the slot of the viewer each item runs, record
// offsets in the data file, the main menu's layout and colour settings, and navigation state.
#pragma once
#include <cstdint>

namespace mag {

inline constexpr int kMenus = 3;
inline constexpr int kSlots = 4;  // items a menu can hold
inline constexpr int kArticles = kMenus * kSlots;

using ActionProc = void (*)();

// The tables, indexed from 0 by menu - 1 and item - 1.
extern const char* const TBStrings[kMenus];           // menu titles on the toolbar
extern const int TBLOCX[kMenus];                      // column of each title
extern const int NumSelect[kMenus];                   // items in each menu
extern const char* const SELStrings[kMenus][kSlots];  // item labels; "" past NumSelect
extern ActionProc Action[kMenus][kSlots];             // what each item runs; bound at start-up
extern const int32_t TextOff[kArticles];  // by article number - 1: the byte before its record

// Navigation, 1-based.
extern int currentmenu;    // the open menu
extern int currentselect;  // the highlighted item of the open menu
extern int article;        // the record a viewer reads: ArticleNumber() of the chosen item
extern int pic;            // the picture ShowVGA runs the viewer on
extern int GoMag;          // 1 once start-up has drawn the main menu

// Layout and colours of the main menu, as GoMenu1 sets them.
extern int CENTERX, CENTERY;      // centre of the pop-up box
extern int TBLOCY;                // toolbar row
extern int TBNormF, TBNormB;      // a closed menu's title: foreground, background
extern int TBHighF, TBHighB;      // the open menu's title
extern int SELNorm;               // an item's foreground; the box's grey is its background
extern int SELHighF, SELHighB;    // the highlighted item: foreground, background
extern int whichmenu;             // the background image DrawMainMenu draws: 1 is Menu1

void GoMenu1();
// The article number of the current item: items of all menus counted from 1 in order.
int ArticleNumber();
// The same for any menu and item, touching no state.
int ArticleNumberOf(int menu, int select);

void ResetCatalogue();  // initial values, for tests

}  // namespace mag
