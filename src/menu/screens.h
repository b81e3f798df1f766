// The three full-screen images of the program, drawn straight into video memory.
#pragma once
#include <cstdint>

#include "console/video_memory.h"

namespace mag {

inline constexpr int kImageBytes = dos::kTextPageBytes;  // 80 x 50 cells of character and attribute

void Menu1();       // main-menu background
void ShowReader();  // article reader frame
void ShowCloser();  // closing screen

// The tables themselves, for tests and tools.
extern const uint8_t kMenu1Image[kImageBytes];
extern const uint8_t kReaderImage[kImageBytes];
extern const uint8_t kCloserImage[kImageBytes];

}  // namespace mag
