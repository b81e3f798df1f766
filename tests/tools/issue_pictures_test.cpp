// An issue's pictures are numbered once: the intro 1, the exit 2, then the picture items in
// menu and item order, whatever records lie between them. The picture files, the catalogue's
// Pictures (by pic - 1) and its PictureOf all keep that numbering, so each item launches its
// own picture in its own mode.
#include <gtest/gtest.h>

#include <string>

#include "issue/catalogue_source.h"
#include "issue/picture_numbers.h"
#include "issue_folder.h"

namespace {

using namespace issue_test;

// Pictures in the first and last menus, none in the middle one, with records before, between
// and after them; every picture in a mode of its own so a mix-up shows.
constexpr const char* kScatteredPictures = R"([issue]
number = 3
name = "TEST"

[pictures]
intro = { file = "pic.png", mode = "320x200x256" }
exit = { file = "pic.png", mode = "320x200x16" }

[screens]
menu = "screen.ans"
reader = "screen.ans"
closer = "screen.ans"

[[menu]]
title = "One"

[[menu.item]]
label = "Picture A"
picture = { file = "pic.png", mode = "320x240x256" }

[[menu.item]]
label = "First"
article = "a1.txt"

[[menu]]
title = "Two"

[[menu.item]]
label = "Second"
article = "a2.txt"

[[menu]]
title = "Three"

[[menu.item]]
label = "Ad"
art = "ad.ans"

[[menu.item]]
label = "Picture B"
picture = { file = "pic.png", mode = "640x400x256" }

[[menu.item]]
label = "Picture C"
picture = { file = "pic.png", mode = "800x600x256" }
)";

struct Expected {
  int pic, menu, item;
  const char* mode;
  const char* file;
};
constexpr Expected kExpected[] = {
    {1, 0, 0, "320x200x256", "DHB3.DAT"}, {2, 0, 0, "320x200x16", "DHB4.DAT"},
    {3, 1, 1, "320x240x256", "DHB5.DAT"}, {4, 3, 2, "640x400x256", "DHB6.DAT"},
    {5, 3, 3, "800x600x256", "DHB7.DAT"},
};

TEST(IssuePictures, NumberedOnceAndKeptByFilesAndCatalogue) {
  Folder f;
  f.dir.write("issue.toml", kScatteredPictures);
  datafile::ProblemList problems;
  const std::optional<issue::Layout> layout = issue::ReadLayout(".", problems);
  ASSERT_TRUE(layout) << problems.Format();
  const std::optional<issue::BuiltIssue> built = issue::BuildIssue(*layout, issue::BuildOptions{}, problems);
  ASSERT_TRUE(built) << problems.Format();

  const std::vector<issue::NumberedPicture> numbered = issue::NumberPictures(*layout);
  ASSERT_EQ(numbered.size(), std::size(kExpected));
  ASSERT_EQ(built->pictures.size(), std::size(kExpected));
  for (size_t k = 0; k < std::size(kExpected); ++k) {
    const Expected& e = kExpected[k];
    EXPECT_EQ(numbered[k].pic, e.pic);
    EXPECT_EQ(numbered[k].menu, e.menu) << "pic " << e.pic;
    EXPECT_EQ(numbered[k].item, e.item) << "pic " << e.pic;
    EXPECT_EQ(numbered[k].picture->mode, e.mode) << "pic " << e.pic;
    EXPECT_EQ(issue::PictureFileName(e.pic), e.file);
    EXPECT_EQ(built->pictures[k].file, e.file) << "pic " << e.pic;
    EXPECT_EQ(built->pictures[k].mode, e.mode) << "pic " << e.pic;
  }

  const std::string catalogue = issue::CatalogueSource(*layout, *built);
  EXPECT_NE(catalogue.find("inline constexpr PictureLaunch Pictures[] = {\n"
                           "    {\"320x200x256\", \"DHB3.DAT\"},\n"
                           "    {\"320x200x16\", \"DHB4.DAT\"},\n"
                           "    {\"320x240x256\", \"DHB5.DAT\"},\n"
                           "    {\"640x400x256\", \"DHB6.DAT\"},\n"
                           "    {\"800x600x256\", \"DHB7.DAT\"},\n"
                           "};\n"),
            std::string::npos)
      << catalogue;
  EXPECT_NE(catalogue.find("inline constexpr int PictureOf[kMenus][kSlots] = {\n"
                           "    {3, 0, 0, 0},\n"
                           "    {0, 0, 0, 0},\n"
                           "    {0, 4, 5, 0},\n"
                           "};\n"),
            std::string::npos)
      << catalogue;
  EXPECT_NE(catalogue.find("inline constexpr ItemKind ItemKinds[kMenus][kSlots] = {\n"
                           "    {ItemKind::Picture, ItemKind::Article, ItemKind::None, ItemKind::None},\n"
                           "    {ItemKind::Article, ItemKind::None, ItemKind::None, ItemKind::None},\n"
                           "    {ItemKind::Art, ItemKind::Picture, ItemKind::Picture, ItemKind::None},\n"
                           "};\n"),
            std::string::npos)
      << catalogue;
}

}  // namespace
