// The picture generator's output, decoded back with libpng: the sizes of the modes the
// pictures were made for, a full 256-colour palette, and real use of it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

struct Decoded {
  bool ok = false;
  bool palette = false;
  int width = 0, height = 0, entries = 0;
  size_t colours_used = 0;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return d;
  d.palette = (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  d.width = static_cast<int>(img.width);
  d.height = static_cast<int>(img.height);
  d.entries = static_cast<int>(img.colormap_entries);
  img.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> index(PNG_IMAGE_SIZE(img)), map(PNG_IMAGE_COLORMAP_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, index.data(), 0, map.data())) return d;
  std::set<uint32_t> colours;
  for (uint8_t i : index) colours.insert(map[i * 3] << 16 | map[i * 3 + 1] << 8 | map[i * 3 + 2]);
  d.colours_used = colours.size();
  d.ok = true;
  return d;
}

class PicgenTest : public ::testing::Test {
 protected:
  static int Run(const std::string& out_dir) {
    return std::system((std::string(DH_PICGEN_EXE) + " '" + out_dir + "' 2>/dev/null").c_str());
  }
};

struct Expect {
  const char* file;
  int width, height;
};

TEST_F(PicgenTest, WritesFourPalettePicturesInTheirModesSizes) {
  test::ScopedIssueDir dir;
  ASSERT_EQ(Run(dir.path()), 0);
  const Expect pictures[] = {
      {"DHB3.DAT", 320, 200}, {"DHB4.DAT", 320, 200}, {"DHB5.DAT", 640, 480}, {"DHB6.DAT", 640, 480}};
  for (const Expect& e : pictures) {
    SCOPED_TRACE(e.file);
    const Decoded d = Decode(dir.path() + "/" + e.file);
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.palette);
    EXPECT_EQ(d.width, e.width);
    EXPECT_EQ(d.height, e.height);
    EXPECT_EQ(d.entries, 256);
    // Art, not a blank: well over a hundred of the 256 colours on the screen.
    EXPECT_GE(d.colours_used, 128u);
    EXPECT_LE(d.colours_used, 256u);
  }
}

TEST_F(PicgenTest, UnwritableDirectoryFails) {
  test::ScopedIssueDir dir;
  EXPECT_NE(Run(dir.path() + "/missing"), 0);
}

}  // namespace
