// Code page 437 both ways: every glyph maps back to its own byte.
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp437, EveryGlyphMapsBackToItsByte) {
  // 0x00 and 0xFF are blank and come back as a space, like 0x20.
  for (int b = 1; b < 0xFF; ++b)
    EXPECT_EQ(pc::UnicodeToCp437(pc::kCp437ToUnicode[b]), b)
        << "byte 0x" << std::hex << b << ", U+" << static_cast<unsigned>(pc::kCp437ToUnicode[b]);
  EXPECT_EQ(pc::UnicodeToCp437(0x20), 0x20);
  EXPECT_EQ(pc::UnicodeToCp437(0x20AC), -1);  // the euro sign is not in the code page
}

}  // namespace
