#include "flow/menu_loop.h"

#include <cstdint>
#include <cstring>

#include "console/conio.h"
#include "console/keys.h"
#include "flow/startup.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "mouse/mouse.h"

namespace mag {

int done = 0;

namespace {

// What the key variable holds when no key was waiting.
constexpr int kNoKey = '*';

void RunCurrentAction() {
  ActionProc action = Action[currentmenu - 1][currentselect - 1];
  if (action) action();
}

void SwitchToMenu(int m) {
  currentmenu = m;
  currentselect = 1;
  EraseMenu();
  DrawToolBar();
  DrawMenu();
}

bool InBox(int mx, int my) { return my >= y1 && my <= y2 && mx >= x1 && mx <= x2; }

// The first title under the pointer other than the open menu's, or 0.
int TitleHit(int mx, int my) {
  for (int i = 1; i <= kMenus; ++i) {
    if (i == currentmenu || my != TBLOCY || mx < TBLOCX[i - 1]) continue;
    const int last = TBLOCX[i - 1] + static_cast<int>(std::strlen(TBStrings[i - 1])) - 1;
    if (static_cast<uint16_t>(mx) <= static_cast<uint16_t>(last)) return i;
  }
  return 0;
}

void HoverSelect(int my) {
  for (int i = 1; i <= NumSelect[currentmenu - 1]; ++i) {
    if (y1 + 2 * i == my && i != currentselect) {
      currentselect = i;
      DrawMenuSelects();
      return;
    }
  }
}

void HandleExtendedKey(int scan) {
  const int items = NumSelect[currentmenu - 1];
  switch (scan) {
    case dos::scan::kLeft: SwitchToMenu(currentmenu == 1 ? kMenus : currentmenu - 1); break;
    case dos::scan::kRight: SwitchToMenu(currentmenu == kMenus ? 1 : currentmenu + 1); break;
    case dos::scan::kUp:
      currentselect = currentselect == 1 ? items : currentselect - 1;
      DrawMenuSelects();
      break;
    case dos::scan::kDown:
      currentselect = currentselect == items ? 1 : currentselect + 1;
      DrawMenuSelects();
      break;
    default: break;
  }
}

}  // namespace

void MenuLoop() {
  // Without a mouse driver the readings never change these: no button, a pointer off the
  // screen, so no mouse target is ever hit.
  int mx = 0, my = 0, button = 0;
  int move = 0;
  GetTextMouseStatus(&mx, &my, &button);
  int oldmx = mx, oldmy = my;

  do {
    GetTextMouseStatus(&mx, &my, &button);
    if (mx != oldmx || my != oldmy || button != 0) {
      oldmy = my;
      oldmx = mx;
      move = 1;
    } else {
      move = 0;
    }

    if (button != 0) {
      if (const int title = TitleHit(mx, my)) SwitchToMenu(title);
      if (InBox(mx, my)) RunCurrentAction();
    } else if (move == 1 && InBox(mx, my)) {
      HoverSelect(my);
    }

    // The one-byte key variable the greeting's prompt used too.
    ch = static_cast<char>(dos::kbhit() ? dos::getch() : kNoKey);
    switch (ch) {
      case dos::key::kEsc: done = 1; break;
      case dos::key::kSpace:
      case dos::key::kEnter: RunCurrentAction(); break;
      case dos::key::kExtended:
        ch = static_cast<char>(dos::getch());
        HandleExtendedKey(static_cast<uint8_t>(ch));
        break;
      default: break;
    }
  } while (!done);
}

}  // namespace mag
