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

struct Picture {
  const char* mode;  // graphics mode the picture was drawn for: width x height x colours
  const char* file;
};
// Indexed by pic - 1.
constexpr Picture kPictures[] = {
    {"320x200x256", "DHB3.DAT"},  // intro
    {"320x200x256", "DHB4.DAT"},  // exit
    {"640x480x256", "DHB5.DAT"},  // feature: item 2 of menu 2
    {"640x480x256", "DHB6.DAT"},  // feature: item 3 of menu 2
};
constexpr int kPictureCount = sizeof kPictures / sizeof kPictures[0];

constexpr int kFeatureMenu = 2;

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
  if (currentmenu == kFeatureMenu && currentselect == 2) pic = 3;
  if (currentmenu == kFeatureMenu && currentselect == 3) pic = 4;
  ShowVGA();
  NormalText();
  DrawMainMenu();
}

void ShowVGA() {
  int mx = 0, my = 0, button = 0;
  HideMouse();
  GetMouseStatus(&mx, &my, &button);

  if (pic >= 1 && pic <= kPictureCount) {
    const Picture& p = kPictures[pic - 1];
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
