// The table of contents: menus, items, what each item shows, record offsets in the
// data file, the main menu's layout and colour settings, and navigation state.
//
// The tables are generated at build time from the layout file (issue.toml) into
// menu/issue_catalogue.h: TBStrings, TBLOCX, NumSelect, SELStrings, ItemKinds, TextOff,
// RecordBytes, Pictures and PictureOf, all constant, indexed from 0 by menu - 1 and
// item - 1 (TextOff and RecordBytes by article number - 1, Pictures by pic - 1).
#pragma once
#include <cstdint>

#include "menu/catalogue_shape.h"
#include "menu/issue_catalogue.h"
#include "menu/menu_geometry.h"

namespace mag {

using ActionProc = void (*)();

extern ActionProc Action[kMenus][kSlots];  // what each item runs; bound at start-up

// The generated layout keeps the main menu on the screen, and no record reaches into the one
// after it in the file (its end marker may sit on the next record's offset byte, which is
// never read).
static_assert(MenuLayoutFits(kMenuCenterX, kMenuCenterY, kToolbarRow, TBLOCX, TBStrings,
                             NumSelect, SELStrings),
              "the main menu's boxes or titles leave the screen");
constexpr bool RecordsKeepApart() {
  for (int a = 0; a < kArticles; ++a) {
    if (RecordBytes[a] == 0) continue;
    for (int b = 0; b < kArticles; ++b)
      if (b != a && RecordBytes[b] != 0 && TextOff[b] >= TextOff[a] &&
          int64_t{TextOff[a]} + RecordBytes[a] > TextOff[b])
        return false;
  }
  return true;
}
static_assert(RecordsKeepApart(), "two records of the data file overlap");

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
