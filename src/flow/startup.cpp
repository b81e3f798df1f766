/*
 * Runs the magazine from start to end. Main opens the data file, then either greets and waits for
 * a Y/N answer, or, when open_at_start names an item, goes straight to the menu and runs that
 * item. StartUp prepares the screen, the mouse and the main menu, MenuLoop handles input until
 * Esc, and ShutDown scrolls the screen away, shows the exit picture and the closing screen, then
 * restores 80x25. The globals ch, open_at_start and dfp are shared with other modules, and
 * ResetAll returns them and the other modules' state to their start values.
 */
#include "flow/startup.h"

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "flow/bindings.h"
#include "flow/menu_loop.h"
#include "menu/catalogue.h"
#include "menu/display_modes.h"
#include "menu/error_report.h"
#include "menu/menu_draw.h"
#include "menu/screens.h"
#include "mouse/mouse.h"
#include "viewers/article_loader.h"
#include "viewers/data_file.h"
#include "viewers/picture_launch.h"

namespace mag {

char ch = 0;
OpenAtStart open_at_start;

void ResetAll() {
  ResetCatalogue();
  ResetMenuDraw();
  ResetMouseModule();
  ClearBuffer();
  done = 0;
  ch = 0;
  open_at_start = OpenAtStart{};
  // dfp is closed only when open and then nulled, so a second reset closes nothing twice.
  if (dfp) dos::fclose(dfp);
  dfp = nullptr;
}

namespace {

// The pointer's rows at start-up, set before and again after the switch to 80x50.
constexpr MouseRange kStartMouseY{8, 192};

void ReportMissingDataFile() {
  dos::printf("\n");
  ReportError("%s data file not found or can't read!\n", datafile1);
}

bool IsAnswer(char c) { return c == 'y' || c == 'Y' || c == 'n' || c == 'N'; }

void Greet() {
  dos::printf("\xFE DUSKHARBOR Magazine\n\xFE Version 2.0");
  dos::printf("\n\nAre you ready to chill?");
  dos::printf("\n\n\tY \xFE Yes, lemme at the magazine!");
  dos::printf("\n\tN \xFE No, I suck eunuchs!");
  dos::printf("\n\nChoice:");
}

// Mouse must be set from InitMouse before the other mouse calls, since each wrapper does nothing
// while it is 0. The range and position are set again after HighRes because the mode switch falls
// between the two settings.
void StartUp(bool intro) {
  GoMenu1();
  pic = 1;
  if (intro) ShowVGA();
  dos::_setcursortype(dos::_NOCURSOR);
  dos::clrscr();
  InitVars();
  // GoMag is set before the main menu is drawn, so later GoMenu1 calls redraw it.
  GoMag = 1;
  Mouse = InitMouse();
  SetMouseMinMaxY(kStartMouseY.min, kStartMouseY.max);
  SetMousePosition(8, 16);
  HighRes();
  SetMouseMinMaxY(kStartMouseY.min, kStartMouseY.max);
  SetMousePosition(8, 16);
  ShowMouse();
  DrawMainMenu();
}

void ShutDown() {
  HideMouse();
  dos::gotoxy(1, 25);
  // Twenty-five newlines from the bottom row, 15 ms apart, scroll the screen up one line at a
  // time.
  for (int i = 0; i < 25; ++i) {
    dos::printf("\n");
    dos::delay(15);
  }
  NormalText();
  dos::clrscr();
  ShowMouse();
  dos::fclose(dfp);
  dfp = nullptr;
  // Picture 2 is the exit picture (kExitPicture) for ShowVGA.
  pic = 2;
  ShowVGA();
  HideMouse();
  ShowCloser();
  dos::_setcursortype(dos::_NORMALCURSOR);
  dos::gotoxy(32, 25);
  dos::cprintf("Press a key to quit!");
  dos::getch();
  LowRes();
  dos::clrscr();
  dos::printf("Thanks for creaming!\n");
}

}  // namespace

int Main() {
  dos::console_reset();
  dos::stdout_reset();

  dfp = dos::fopen(datafile1, "rb");
  if (!dfp) {
    // Without its data file the magazine has nothing to show: the report stays visible and
    // the run ends here, as a failure.
    ReportMissingDataFile();
    return 1;
  }
  if (open_at_start.menu != 0) {
    // The preview: the main menu with the item's menu open and the item run.
    currentmenu = open_at_start.menu;
    currentselect = open_at_start.item;
    StartUp(false);
    // The indices assume open_at_start holds a menu from 1 to kMenus and an item from 1 to kSlots.
    // An unbound slot is null and runs nothing.
    if (ActionProc action = Action[currentmenu - 1][currentselect - 1]) action();
    MenuLoop();
    ShutDown();
    return 0;
  }
  dos::clrscr();
  Greet();
  // Any key other than y, Y, n or N is ignored and read again.
  do {
    ch = static_cast<char>(dos::getch());
  } while (!IsAnswer(ch));
  if (ch == 'n' || ch == 'N') {
    // Declining brings the cursor back and still ends with status 0.
    dos::_setcursortype(dos::_NORMALCURSOR);
    return 0;
  }
  StartUp(true);
  MenuLoop();
  ShutDown();
  return 0;
}

}  // namespace mag
