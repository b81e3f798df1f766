// The bundled issue, made from its layout file (content/issue.toml) through the same path as
// any editor's issue, is issue 2 as it always was: the catalogue's values, and the data file,
// the pictures and the screen tables byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "menu/catalogue_shape.h"
#include "menu/issue_catalogue.h"
#include "menu/screens.h"

namespace {

// This is 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV
// prime.
uint64_t Fnv1a(const uint8_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325u;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3u;
  return h;
}

// The files are read from the bundled issue folder. A missing file reads as an empty string, which
// the DHB7 check relies on.
std::string ReadIssueFile(const std::string& name) {
  std::ifstream in(std::string(DH_BUNDLED_ISSUE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(IssueTwo, CatalogueHoldsItsValues) {
  using mag::ItemKind;
  const char* const titles[] = {"Information", "Features", "Art Ads"};
  const int columns[] = {5, 37, 65}, counts[] = {2, 3, 3};
  const char* const labels[3][4] = {
      {"About the Magazine", "Beatings and Masturbations", "", ""},
      {"This Month's Specials", "BiG DUSK!", "A Feature VGA", ""},
      {"The Wreck [Halcyon/Lowtide]", "The Lighthouse [Nox/Gloom]",
       "Black Pier Exchange [Sable/Low Tide Crew]", ""}};
  const ItemKind kinds[3][4] = {
      {ItemKind::Article, ItemKind::Article, ItemKind::None, ItemKind::None},
      {ItemKind::Article, ItemKind::Picture, ItemKind::Picture, ItemKind::None},
      {ItemKind::Art, ItemKind::Art, ItemKind::Art, ItemKind::None}};
  // Pictures 1 and 2 are the intro and the exit, so the two picture items of menu 2 carry 3 and 4.
  const int pictures_of[3][4] = {{0, 0, 0, 0}, {0, 3, 4, 0}, {0, 0, 0, 0}};
  for (int m = 0; m < 3; ++m) {
    EXPECT_STREQ(mag::TBStrings[m], titles[m]);
    EXPECT_EQ(mag::TBLOCX[m], columns[m]);
    EXPECT_EQ(mag::NumSelect[m], counts[m]);
    for (int i = 0; i < 4; ++i) {
      EXPECT_STREQ(mag::SELStrings[m][i], labels[m][i]);
      EXPECT_EQ(mag::ItemKinds[m][i], kinds[m][i]) << m << "," << i;
      EXPECT_EQ(mag::PictureOf[m][i], pictures_of[m][i]) << m << "," << i;
    }
  }
  // All twelve article slots are checked, including the zero ones, so an extra or shifted record
  // also fails.
  const int32_t offsets[12] = {0, 901, 42718, 0, 0, 1609, 21753, 34744, 0, 0, 0, 0};
  for (int n = 0; n < 12; ++n) EXPECT_EQ(mag::TextOff[n], offsets[n]) << "article " << n + 1;

  const struct {
    const char* mode;
    const char* file;
  } launches[] = {{"320x200x256", "DHB3.DAT"},
                  {"320x200x256", "DHB4.DAT"},
                  {"640x480x256", "DHB5.DAT"},
                  {"640x480x256", "DHB6.DAT"}};
  // The sizes are asserted first, so the loop below never indexes past either table.
  ASSERT_EQ(std::size(mag::Pictures), std::size(launches));
  for (size_t p = 0; p < std::size(launches); ++p) {
    EXPECT_STREQ(mag::Pictures[p].mode, launches[p].mode);
    EXPECT_STREQ(mag::Pictures[p].file, launches[p].file);
  }
  EXPECT_EQ(mag::kIssueNumber, 2);
  EXPECT_STREQ(mag::kIssueName, "DUSKHARBOR");
}

// Digests of the files issue 2 was built into before it had a layout file.
TEST(IssueTwo, FilesAreByteForByteTheSame) {
  const struct {
    const char* name;
    size_t size;
    uint64_t digest;
  } files[] = {
      {"DHB1.DAT", 49875, 0x369f07f878042688u}, {"DHB3.DAT", 12403, 0x0a8301a4fc29bed9u},
      {"DHB4.DAT", 12137, 0x3dd2484e3f71e050u}, {"DHB5.DAT", 29547, 0x21789499a5aa2fcau},
      {"DHB6.DAT", 95618, 0xe6a64703ebb362f5u},
  };
  for (const auto& f : files) {
    const std::string bytes = ReadIssueFile(f.name);
    EXPECT_EQ(bytes.size(), f.size) << f.name;
    EXPECT_EQ(Fnv1a(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), f.digest) << f.name;
  }
  // An empty read means no fifth picture file was made.
  EXPECT_EQ(ReadIssueFile("DHB7.DAT"), "") << "no picture beyond the four";

  const struct {
    const char* name;
    const uint8_t* table;
    uint64_t digest;
  } screens[] = {{"menu", mag::kMenu1Image, 0x7700d2e59cc29b27u},
                 {"reader", mag::kReaderImage, 0xeadc8f1ac052cb58u},
                 {"closer", mag::kCloserImage, 0x2e476a0422e1cb36u}};
  // Each screen table is hashed over kImageBytes, so every byte of all three tables must match.
  for (const auto& s : screens) EXPECT_EQ(Fnv1a(s.table, mag::kImageBytes), s.digest) << s.name;
}

}  // namespace
