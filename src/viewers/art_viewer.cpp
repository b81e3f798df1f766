#include "viewers/art_viewer.h"

#include <cstdint>

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "menu/catalogue.h"
#include "menu/display_modes.h"
#include "menu/error_report.h"
#include "menu/menu_draw.h"
#include "mouse/mouse.h"
#include "viewers/data_file.h"

namespace mag {
namespace {

constexpr int kPromptRow = 25;
constexpr int kPromptCol = 35;
constexpr const char* kPrompt = "PRESS A KEY";
constexpr unsigned kStepMs = 100;
constexpr uint8_t kSmallSquare = 0xFE;

// The squares either side of the prompt, brightest nearest to it, in drawing order.
struct Marker {
  int col, color;
};
constexpr Marker kMarkers[] = {
    {33, dos::WHITE},    {47, dos::WHITE},    {32, dos::LIGHTGRAY},
    {48, dos::LIGHTGRAY}, {31, dos::DARKGRAY}, {49, dos::DARKGRAY},
};

// One colour step of the prompt.
void PromptStep(int color) {
  dos::gotoxy(kPromptCol, kPromptRow);
  dos::textcolor(color);
  dos::cprintf("%s", kPrompt);
  dos::delay(kStepMs);
}

void ReportMissingArt() {
  DrawMainMenu();
  dos::gotoxy(1, 1);
  ReportError("cannot find ascii!\n");
  ShowMouse();
}

}  // namespace

int ShowAscii() {
  dos::textbackground(dos::BLACK);
  dos::clrscr();
  LowRes();
  HideMouse();

  // An article number outside the offset table has no record: refused like a failed seek.
  if (article < 1 || article > kArticles ||
      dos::fseek(dfp, TextOff[article - 1] + 1, dos::SEEK_SET_) != 0) {
    ReportMissingArt();
    return -1;
  }

  // Byte by byte, testing the keyboard after each, so a key stops the art at once; the
  // console device draws each byte as it arrives.
  uint8_t ch;
  do {
    ch = static_cast<uint8_t>(dos::fgetc(dfp));
    if (!IsEndMarker(ch)) dos::putc(ch);
  } while (!dos::kbhit() && !IsEndMarker(ch));
  // The key that stopped the art, and any typed meanwhile, must not end the prompt.
  while (dos::kbhit()) dos::getch();

  NormalText();
  return 1;
}

void ShowAAscii() {
  article = ArticleNumber();
  if (ShowAscii() < 0) return;

  for (const Marker& m : kMarkers) {
    dos::gotoxy(m.col, kPromptRow);
    dos::textcolor(m.color);
    dos::cprintf("%c", kSmallSquare);
  }
  dos::_setcursortype(dos::_NOCURSOR);

  // Driver units; only the button is looked at. No button until the first sample, which is
  // all a run without a driver ever sees.
  int mx = 0, my = 0, button = 0;
  do {
    GetMouseStatus(&mx, &my, &button);
    PromptStep(dos::WHITE);
    GetMouseStatus(&mx, &my, &button);
    PromptStep(dos::LIGHTBLUE);
    GetMouseStatus(&mx, &my, &button);  // the sample the end test sees
    PromptStep(dos::BLUE);
    PromptStep(dos::LIGHTGRAY);
  } while (!dos::kbhit() && button == 0);
  // Only the first code: an extended key's second one stays for the menu loop.
  if (dos::kbhit()) dos::getch();

  DrawMainMenu();
  ShowMouse();
}

}  // namespace mag
