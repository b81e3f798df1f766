// The issue's catalogue: what the tables must hold for the boxes and the data file to agree.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "menu/catalogue.h"
#include "support/headless_fixture.h"

// Written inside namespace mag, so its globals come before the C library's (::y1, ::j1).
namespace mag {
namespace {

// Board name, a blank, then [handle/group]: the lengths set menu 3's box.
TEST(Catalogue, ArtAdLabelsHaveTheirFormAndLengths) {
  const std::regex ad(R"(^[^\[\]/]+ \[[^\[\]/]+/[^\[\]/]+\]$)");
  const size_t lengths[] = {27, 26, 41};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::strlen(SELStrings[2][i]), lengths[i]) << SELStrings[2][i];
    EXPECT_TRUE(std::regex_match(SELStrings[2][i], ad)) << SELStrings[2][i];
  }
  for (int m = 0; m < kMenus; ++m)
    for (int i = NumSelect[m]; i < kSlots; ++i) EXPECT_STREQ(SELStrings[m][i], "");
}

class CatalogueTest : public test::HeadlessTest {};

TEST_F(CatalogueTest, ArticleNumbersCountExistingItemsOnly) {
  const int expected[kMenus][3] = {{1, 2, 0}, {3, 4, 5}, {6, 7, 8}};
  for (int m = 1; m <= kMenus; ++m)
    for (int i = 1; i <= NumSelect[m - 1]; ++i) {
      currentmenu = m;
      currentselect = i;
      EXPECT_EQ(ArticleNumber(), expected[m - 1][i - 1]) << m << "," << i;
      EXPECT_EQ(ArticleNumberOf(m, i), expected[m - 1][i - 1]) << m << "," << i;
    }
}

TEST_F(CatalogueTest, GoMenu1KeepsTheSelectionBackground) {
  SELHighB = 2;
  CENTERX = 1;
  GoMenu1();
  EXPECT_EQ(SELHighB, 2);
  EXPECT_EQ(CENTERX, 40);
  EXPECT_EQ(CENTERY, 19);
  EXPECT_EQ(TBLOCY, 25);
}

}  // namespace
}  // namespace mag
