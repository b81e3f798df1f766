#include "viewers/article_reader.h"

#include "console/conio.h"
#include "console/keys.h"
#include "console/video_memory.h"
#include "menu/display_modes.h"
#include "menu/screens.h"
#include "menu/catalogue.h"
#include "menu/menu_draw.h"
#include "mouse/mouse.h"
#include "viewers/article_loader.h"
#include "viewers/reader_geometry.h"

namespace mag {

int currentline = 18;  // the body line shown in the bottom row of the text area
int32_t percent = 0;   // how far currentline is into the article, 0..100

namespace {

using namespace reader;

constexpr uint8_t kTextAttr = dos::LIGHTBLUE;
constexpr uint8_t kFullBlock = 0xDB;

struct Span {
  int first, last;
  constexpr bool has(int col) const { return col >= first && col <= last; }
};
constexpr Span kUpTarget{40, 41}, kDownTarget{43, 46}, kEscTarget{26, 28};
constexpr int kPageTargetRow = 2, kLineTargetRow = 3;  // in the marker's column
constexpr unsigned kMousePagePauseMs = 100;

// The pointer's rows inside the reader: 2 to 24.
constexpr MouseRange kReaderMouseY{8, 184};
constexpr int kStartX = 80, kStartY = 80;

// What the key variable holds when no key was waiting.
constexpr int kNoKey = '*';

constexpr uint8_t kRightAlone = 2;

int FirstPosition() { return lastline < kViewLines ? lastline : kViewLines; }

void ComputePercent() {
  if (lastline > kViewLines && currentline == kViewLines)
    percent = 0;
  else if (lastline > 0)
    percent = static_cast<int32_t>(currentline) * 100 / static_cast<int32_t>(lastline);
  else
    percent = 0;  // no article loaded: nothing to measure against
}

int MarkerRow() { return static_cast<int>(percent / 100 + 1); }

void Redraw() {
  HideMouse();
  ComputePercent();
  DrawPercent();
  DrawText();
  ShowMouse();
}

void LineUp() {
  if (--currentline < FirstPosition()) {
    currentline = FirstPosition();
    return;
  }
  Redraw();
}

void LineDown() {
  if (++currentline > lastline) {
    currentline = lastline;
    return;
  }
  Redraw();
}

void PageUp() {
  currentline -= kPageStep;
  if (currentline < kViewLines) currentline = kViewLines;
  Redraw();
}

void PageDown() {
  currentline += kPageStep;
  if (currentline > lastline) currentline = lastline;
  Redraw();
}

void Top() {
  currentline = kViewLines;
  Redraw();
}

void End() {
  currentline = lastline;
  Redraw();
}

// Title or author: lowercase letters in magenta, everything else in light magenta.
void DrawName(const uint8_t (&name)[kNameWidth], int row) {
  for (int i = 0; i < kNameWidth; ++i) {
    const bool lower = name[i] >= 'a' && name[i] <= 'z';
    dos::textcolor(lower ? dos::MAGENTA : dos::LIGHTMAGENTA);
    dos::gotoxy(kNameCol + i, row);
    dos::cprintf("%c", name[i]);
  }
}

// Holding the button on the marker at the end: wait, doing nothing else, until the button
// state changes or the pointer leaves the marker rows.
void HoldOnMarker(int* mx, int* my, int* button) {
  const int held = *button;
  do {
    // The driver only moves when the PC takes in host input; kbhit does that (idling
    // while nothing happens) without taking a key.
    dos::kbhit();
    GetTextMouseStatus(mx, my, button);
  } while (*button == held && (*my == 1 || *my == 2));
}

void MouseTargets(int* mx, int* my, int* button, int* done) {
  if (*my == kBarRow) {
    if (kUpTarget.has(*mx))
      LineUp();
    else if (kDownTarget.has(*mx))
      LineDown();
    else if (kEscTarget.has(*mx))
      *done = 1;
  }
  if (*mx != kMarkerCol) return;
  if (*my == kLineTargetRow) {
    LineDown();
  } else if (*my == kPageTargetRow) {
    if (MarkerRow() == 1) {
      HideMouse();
      if (currentline < lastline) PageDown();
      ShowMouse();
      dos::delay(kMousePagePauseMs);
    } else if (lastline > kViewLines) {
      HoldOnMarker(mx, my, button);
    }
  }
}

void ExtendedKey(int scan) {
  switch (scan) {
    case dos::scan::kUp: LineUp(); break;
    case dos::scan::kDown: LineDown(); break;
    case dos::scan::kPgUp: if (currentline > kPageStep) PageUp(); break;
    case dos::scan::kPgDn: if (currentline < lastline) PageDown(); break;
    case dos::scan::kHome: if (currentline > kViewLines) Top(); break;
    case dos::scan::kEnd: if (currentline < lastline) End(); break;
    default: break;
  }
}

void Keyboard(int* done) {
  const int ch = dos::kbhit() ? dos::getch() : kNoKey;
  switch (ch) {
    case dos::key::kEsc:
    case dos::key::kEnter:
    case dos::key::kSpace:
    case dos::key::kCtrlL: *done = 1; break;
    case dos::key::kExtended: ExtendedKey(dos::getch()); break;
    default: break;
  }
}

void Leave() {
  HideMouse();
  HighRes();
  SetMouseMinMaxY(kMenuMouseY.min, kMenuMouseY.max);
  dos::clrscr();
  DrawMainMenu();
  ShowMouse();
}

}  // namespace

void DrawText() {
  dos::textcolor(kTextAttr);
  dos::textbackground(dos::BLACK);
  int first = currentline - (kViewLines - 1);
  if (first < 1) first = 1;
  const int last = currentline < kLines ? currentline : kLines;
  // Each line starts one cell into its row, so its 80th character ends up in column 1 of
  // the row below, where the next line's write starts one cell later.
  uint8_t* cell = dos::text_page() + (kTextRow - 1) * dos::kTextRowBytes + 2;
  for (int k = first; k <= last; ++k) {
    const uint8_t* line = Buffer + (k - 1) * kLineWidth;
    for (int c = 0; c < kLineWidth; ++c) {
      *cell++ = line[c];
      *cell++ = kTextAttr;
    }
  }
}

void DrawPercent() {
  dos::textcolor(dos::BLACK);
  dos::textbackground(dos::BLACK);
  const int marker = MarkerRow();
  for (int y = 1; y <= 2; ++y) {
    dos::gotoxy(kMarkerCol, y);
    dos::cprintf("%c", y == marker ? kFullBlock : ' ');
  }
  dos::textcolor(dos::LIGHTGRAY);
  dos::textbackground(dos::BLACK);
  dos::gotoxy(kFigureCol, 1);
  dos::cprintf("%3d", static_cast<int>(percent));
}

void ShowArticle() {
  HideMouse();
  dos::textmode(dos::C80);
  dos::clrscr();
  NormalText();
  ShowReader();
  SetMouseMinMaxY(kReaderMouseY.min, kReaderMouseY.max);
  SetMousePosition(kStartX, kStartY);
  ShowMouse();

  article = ArticleNumber();
  if (ReadInArticle() < 0) {
    // The report stands on the main menu, whose toolbar row the reader's range would keep
    // the pointer from reaching.
    SetMouseMinMaxY(kMenuMouseY.min, kMenuMouseY.max);
    return;
  }

  currentline = FirstPosition();
  ComputePercent();
  HideMouse();
  dos::textbackground(dos::BLACK);
  DrawName(Title, kTitleRow);
  DrawName(Author, kAuthorRow);
  DrawPercent();
  DrawText();
  ShowMouse();

  // No button and the pointer off every target until the first reading, which is all a
  // run without a driver ever sees.
  int mx = 0, my = 0, button = 0;
  int done = 0;
  for (;;) {
    GetTextMouseStatus(&mx, &my, &button);
    if (button != 0 && button != kRightAlone) MouseTargets(&mx, &my, &button, &done);
    Keyboard(&done);
    if (done || button == kRightAlone) break;
  }
  Leave();
}

}  // namespace mag
