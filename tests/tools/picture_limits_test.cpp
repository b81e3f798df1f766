// One picture limit and one mode parser for everyone: pictures at and just over each limit
// get the same verdict from the kit's check, the terminal viewer's loader and the page
// viewer's loader, and mode strings parse the same for the kit and the viewer's command line.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "issue/layout.h"
#include "issue/picture_check.h"
#include "picview/options.h"
#include "picview/picture.h"
#include "picview/picture_limits.h"
#include "picview/png_header.h"
#include "support/temp_dir.h"

namespace {

uint32_t Crc32(const char* p, size_t n) {
  uint32_t c = 0xFFFFFFFF;
  while (n--) {
    c ^= static_cast<uint8_t>(*p++);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
  }
  return ~c;
}

// A grey w x h PNG, padded to exactly pad_to bytes (when larger) with a private ancillary
// chunk after IHDR, which every decoder skips: a valid picture of a chosen file size.
std::string Png(uint32_t w, uint32_t h, size_t pad_to = 0) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_GRAY;
  const std::vector<uint8_t> pixels(size_t{w} * h, 0x80);
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  out.resize(size);
  if (pad_to > out.size()) {
    const size_t body = pad_to - out.size() - 12;  // length, type, data, CRC
    std::string chunk(4, '\0');
    for (int i = 0; i < 4; ++i) chunk[i] = static_cast<char>(body >> (24 - 8 * i));
    chunk += "prVt" + std::string(body, '\0');
    const uint32_t crc = Crc32(chunk.data() + 4, body + 4);
    for (int i = 0; i < 4; ++i) chunk += static_cast<char>(crc >> (24 - 8 * i));
    out.insert(8 + 25, chunk);  // after the signature and IHDR
  }
  return out;
}

struct Verdicts {
  bool check, terminal, page;
};

Verdicts Judge(const test::ScopedIssueDir& dir, const std::string& png) {
  dir.write("PIC.PNG", png);
  const std::vector<uint8_t> bytes(png.begin(), png.end());
  bool check = true;
  // The largest mode there is, so only the picture limits can refuse.
  for (const datafile::Problem& p : issue::PictureProblems(bytes, "PIC.PNG", 65535, 65535, 1L << 24))
    if (p.severity == datafile::Severity::Error) check = false;
  picview::Picture pic;
  std::string error;
  const bool terminal = picview::LoadPicture("PIC.PNG", &pic, &error);
  std::vector<uint8_t> read;
  uint32_t w = 0, h = 0;
  const bool page = picview::ReadPictureFile("PIC.PNG", &read, &w, &h, &error);
  return {check, terminal, page};
}

TEST(PictureLimits, EveryPathGivesTheSameVerdictAtAndOverEachLimit) {
  using picview::kMaxPictureFileBytes;
  static_assert(picview::kMaxPictureSide == 4096 && picview::kMaxPicturePixels == 2048 * 1024);
  const struct {
    const char* what;
    uint32_t w, h;
    size_t pad_to;
    bool shown;
  } cases[] = {
      {"a 640x480 picture", 640, 480, 0, true},
      {"1600x1200 (shown in a terminal too, unlike before)", 1600, 1200, 0, true},
      {"1920x1080", 1920, 1080, 0, true},
      {"4096 wide, at the side and the pixel limit", 4096, 512, 0, true},
      {"4096 tall", 1, 4096, 0, true},
      {"4097 wide", 4097, 1, 0, false},
      {"4097 tall", 1, 4097, 0, false},
      {"2048x1024, at the pixel limit", 2048, 1024, 0, true},
      {"2048x1025, a row over the pixel limit", 2048, 1025, 0, false},
      {"1449x1449, over the pixel limit", 1449, 1449, 0, false},
      {"a file of exactly 16 MiB", 64, 64, kMaxPictureFileBytes, true},
      {"a file a byte over 16 MiB", 64, 64, kMaxPictureFileBytes + 1, false},
  };
  test::ScopedIssueDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string png = Png(c.w, c.h, c.pad_to);
    ASSERT_FALSE(png.empty());
    if (c.pad_to) {
      ASSERT_EQ(png.size(), c.pad_to);
    }
    const Verdicts v = Judge(dir, png);
    EXPECT_EQ(v.check, c.shown) << "the kit's check";
    EXPECT_EQ(v.terminal, c.shown) << "the terminal viewer";
    EXPECT_EQ(v.page, c.shown) << "the page's viewer";
  }
}

// A hostile header declaring a huge picture is refused by its header, before decoding, by
// both viewers (the check decodes nothing it refuses either).
TEST(PictureLimits, AHugeDeclaredPictureIsRefusedOnItsHeader) {
  std::string png = Png(1, 1);
  for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<char>(0x00007FFF >> (24 - 8 * i));  // width
  test::ScopedIssueDir dir;
  const Verdicts v = Judge(dir, png);
  EXPECT_FALSE(v.check);
  EXPECT_FALSE(v.terminal);
  EXPECT_FALSE(v.page);
}

TEST(GraphicsMode, TheKitAndTheViewerParseEveryModeAlike) {
  const struct {
    const char* mode;
    std::optional<picview::GraphicsMode> want;
  } cases[] = {
      {"640x480x256", picview::GraphicsMode{640, 480, 256}},
      {"320X200X256", picview::GraphicsMode{320, 200, 256}},
      {"1x1x2", picview::GraphicsMode{1, 1, 2}},
      {"65535x65535x16777216", picview::GraphicsMode{65535, 65535, 16777216}},
      {"0640x0480x016", picview::GraphicsMode{640, 480, 16}},
      {"65536x480x256", std::nullopt},
      {"640x0x256", std::nullopt},
      {"640x480x1", std::nullopt},
      {"640x480x16777217", std::nullopt},
      {"99999999999999999999x1x2", std::nullopt},
      {"640x480", std::nullopt},
      {"640x480x256x", std::nullopt},
      {" 640x480x256", std::nullopt},
      {"640x480x256 ", std::nullopt},
      {"+640x480x256", std::nullopt},
      {"-640x480x256", std::nullopt},
      {"640*480*256", std::nullopt},
      {"640xx480x256", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::optional<picview::GraphicsMode> got = picview::ParseGraphicsMode(c.mode);
    ASSERT_EQ(got.has_value(), c.want.has_value());

    int w = 0, h = 0;
    long colours = 0;
    const bool kit = issue::ParseMode(c.mode, &w, &h, &colours);
    EXPECT_EQ(kit, c.want.has_value()) << "the kit";

    picview::Options o;
    std::string error;
    std::string m = c.mode;
    char* argv[] = {const_cast<char*>("picview"), const_cast<char*>("-M"), m.data(),
                    const_cast<char*>("PIC.PNG"), nullptr};
    const bool viewer = picview::ParseOptions(4, argv, &o, &error);
    EXPECT_EQ(viewer, c.want.has_value()) << "the viewer: " << error;

    if (c.want) {
      EXPECT_EQ(got->width, c.want->width);
      EXPECT_EQ(got->height, c.want->height);
      EXPECT_EQ(got->colours, c.want->colours);
      EXPECT_EQ(w, c.want->width);
      EXPECT_EQ(h, c.want->height);
      EXPECT_EQ(colours, c.want->colours);
      EXPECT_TRUE(o.have_mode);
      EXPECT_EQ(o.mode_w, c.want->width);
      EXPECT_EQ(o.mode_h, c.want->height);
      EXPECT_EQ(o.mode_colours, c.want->colours);
    }
  }
}

}  // namespace
