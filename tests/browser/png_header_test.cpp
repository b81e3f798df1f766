// The page's viewer reads a picture's size from its header before decoding anything.
#include "png_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the 8-byte signature, a big-endian chunk length, the chunk type, then big-endian width
// and height and five more header bytes; type and len let a case break the header.
std::string Png(uint32_t w, uint32_t h, const char* type = "IHDR", uint32_t len = 13) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  auto be = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>(v >> (8 * i));
  };
  be(len);
  s += type;
  be(w);
  be(h);
  s += std::string("\x08\x03\x00\x00\x00", 5);
  return s;
}

TEST(PngHeaderTest, SizesAreReadAndAnythingElseRefused) {
  struct Case {
    std::string data;
    bool ok;
    uint32_t w, h;
  };
  const Case cases[] = {
      {Png(320, 200), true, 320, 200},
      {Png(65535, 65535), true, 65535, 65535},  // declared: the caller decides it is too large
      {Png(0, 200), false, 0, 0},
      {Png(320, 200, "IDAT"), false, 0, 0},
      {Png(320, 200, "IHDR", 12), false, 0, 0},
      {Png(320, 200).substr(0, 20), false, 0, 0},  // truncated
      {"GIF89a" + std::string(40, '\0'), false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t w = 0, h = 0;
    EXPECT_EQ(picview::ReadPngHeader(reinterpret_cast<const uint8_t*>(c.data.data()),
                                     c.data.size(), &w, &h),
              c.ok);
    // Sizes are checked only for headers that should be accepted.
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

}  // namespace
