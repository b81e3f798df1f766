#include "menu/screens.h"

#include <cstring>

#include "console/conio.h"
#include "console/video_memory.h"

namespace mag {
namespace {

// Mode 3, clear, then the 4000 cells in stored order from the first byte of video memory.
void DrawImage(const uint8_t* image) {
  dos::textmode(dos::C80);
  dos::clrscr();
  std::memcpy(dos::text_page(), image, kImageBytes);
}

}  // namespace

void Menu1() { DrawImage(kMenu1Image); }
void ShowReader() { DrawImage(kReaderImage); }
void ShowCloser() { DrawImage(kCloserImage); }

}  // namespace mag
