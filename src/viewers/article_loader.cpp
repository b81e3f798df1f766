#include "viewers/article_loader.h"

#include <cstring>

#include "console/conio.h"
#include "console/dos_stdio.h"
#include "menu/catalogue.h"
#include "menu/display_modes.h"
#include "menu/error_report.h"
#include "menu/menu_draw.h"
#include "mouse/mouse.h"

namespace mag {

uint8_t Buffer[kLines * kLineWidth];
uint8_t Title[kNameWidth];
uint8_t Author[kNameWidth];
int lastline = 0;

namespace {

constexpr uint8_t kCR = 0x0D, kLF = 0x0A, kTab = 0x09;

// The end of the file comes back from fgetc as EOF; held in a byte it reads as the 0xFF
// marker, so every field ends there just as at a stored marker.
uint8_t NextByte() { return static_cast<uint8_t>(dos::fgetc(dfp)); }

// Title or author: up to its marker, keeping the first 31 bytes.
void ReadName(uint8_t (&field)[kNameWidth]) {
  int i = 0;
  for (uint8_t b = NextByte(); !IsEndMarker(b); b = NextByte())
    if (i < kNameWidth) field[i++] = b;
}

// Lays the body out into Buffer; returns the number of completed lines.
int ReadBody() {
  int x = 0, y = 0;
  while (y < kLines) {
    const uint8_t b = NextByte();
    if (IsEndMarker(b)) break;
    switch (b) {
      case kCR: x = 0; break;
      case kLF: ++y; break;
      case kTab:
        // The cells passed over keep what they hold.
        x += kTabWidth;
        if (x >= kLineWidth) { x = 0; ++y; }
        break;
      default:
        Buffer[y * kLineWidth + x] = b;
        if (++x >= kLineWidth) { x = 0; ++y; }
        break;
    }
  }
  return y;
}

void ReportMissingArticle() {
  HideMouse();
  DrawMainMenu();
  dos::gotoxy(1, 1);
  ReportError("cannot find article!\n");
  ShowMouse();
}

}  // namespace

void ClearBuffer() {
  std::memset(Buffer, ' ', sizeof Buffer);
  std::memset(Title, ' ', sizeof Title);
  std::memset(Author, ' ', sizeof Author);
  lastline = 0;
}

int ReadInArticle() {
  ClearBuffer();
  // An article number outside the offset table has no record: refused like a failed seek.
  if (article < 1 || article > kArticles ||
      dos::fseek(dfp, TextOff[article - 1] + 1, dos::SEEK_SET_) != 0) {
    ReportMissingArticle();
    return -1;
  }
  ReadName(Title);
  ReadName(Author);
  const int lines = ReadBody();
  lastline = lines > 0 ? lines : 1;
  NormalText();
  return 1;
}

}  // namespace mag
