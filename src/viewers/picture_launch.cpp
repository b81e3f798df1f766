#include "viewers/picture_launch.h"

#include "console/conio.h"
#include "menu/error_report.h"
#include "menu/display_modes.h"
#include "console/dos_process.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "mouse/mouse.h"

namespace mag {
namespace {

const char* const kViewer = "DHB2.DAT";

// Pictures, PictureOf and the picture files are the catalogue's: the intro and exit pictures
// and one per picture item, each with the mode it was made for.
constexpr int kPictureCount = sizeof Pictures / sizeof Pictures[0];

void ReportLaunchFailure() {
  dos::gotoxy(1, 1);
  ReportError("Free Memory: %lu bytes free\r\n"
              "Free Near Memory: %lu bytes free\r\n"
              "press any key to continue\r\n",
              static_cast<unsigned long>(dos::farcoreleft()),
              static_cast<unsigned long>(dos::coreleft()));
  dos::getch();
}

}  // namespace

void ShowAPic() {
  // The item's own picture; an item without one leaves pic as it is.
  if (currentmenu >= 1 && currentmenu <= kMenus && currentselect >= 1 && currentselect <= kSlots)
    if (const int own = PictureOf[currentmenu - 1][currentselect - 1]; own != 0) pic = own;
  ShowVGA();
  NormalText();
  DrawMainMenu();
}

void ShowVGA() {
  int mx = 0, my = 0, button = 0;
  HideMouse();
  GetMouseStatus(&mx, &my, &button);

  if (pic >= 1 && pic <= kPictureCount) {
    const PictureLaunch& p = Pictures[pic - 1];
    const int result = dos::spawnl(dos::P_WAIT, kViewer, kViewer, "-SUPPRESS", "-Q", "-M",
                                   p.mode, p.file, nullptr);
    if (result == -1) ReportLaunchFailure();
  }

  dos::_setcursortype(dos::_NOCURSOR);
  InitMouse();  // a reset only: Mouse keeps its value
  SetMouseMinMaxY(kMenuMouseY.min, kMenuMouseY.max);
  SetMousePosition(mx, my);
  ShowMouse();
}

}  // namespace mag
