// The three screen images: the texts, colours and blank areas that other modules draw over
// or test with the mouse, and the drawing of an image into video memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu/display_modes.h"
#include "menu/screens.h"
#include "support/headless_fixture.h"

namespace {

enum Image { kMenu, kReader, kCloser };

const uint8_t* Table(Image i) {
  switch (i) {
    case kMenu: return mag::kMenu1Image;
    case kReader: return mag::kReaderImage;
    case kCloser: return mag::kCloserImage;
  }
  return nullptr;
}

const char* Name(Image i) {
  static const char* const names[] = {"Menu1", "ShowReader", "ShowCloser"};
  return names[i];
}

uint8_t Ch(Image i, int col, int row) { return Table(i)[160 * (row - 1) + 2 * (col - 1)]; }
uint8_t Attr(Image i, int col, int row) { return Table(i)[160 * (row - 1) + 2 * (col - 1) + 1]; }

// A text at a fixed place; `colours` gives each character's attribute as one hex digit
// (all of them on black), or is empty where only the characters are fixed.
struct Text {
  Image image;
  int col, row;
  const char* text;
  const char* colours;
};

const Text kTexts[] = {
    {kMenu, 27, 1, "Please press ESCAPE to quit!", "7777777777777FFFFFF77777777F"},
    {kReader, 67, 1, "Complete:", "888888887"},
    {kReader, 79, 1, "%", "F"},
    {kReader, 19, 2, "[Author:", ""},
    {kReader, 59, 2, "]", "8"},
    {kReader, 19, 3, "[Title :", ""},
    {kReader, 59, 3, "]", "8"},
    {kReader, 22, 22, "[ \xFA ESC to Quit \xFA UP/DOWN Scrolls \xFA ]", ""},
    {kReader, 30, 23, "\xFA DUSKHARBOR Issue 2 \xFA", ""},
    {kCloser, 18, 18, "For more spoogies, contact the following boards:",
     "77777777777777777F77777777777777777777777777777F"},
};

TEST(ScreenImages, BindingTextsStandWhereTheProgramExpectsThem) {
  for (const Text& t : kTexts) {
    SCOPED_TRACE(std::string(Name(t.image)) + " row " + std::to_string(t.row) + ": " + t.text);
    const size_t n = std::strlen(t.text);
    for (size_t k = 0; k < n; ++k) {
      const int col = t.col + static_cast<int>(k);
      EXPECT_EQ(Ch(t.image, col, t.row), static_cast<uint8_t>(t.text[k])) << "column " << col;
      if (*t.colours) {
        const uint8_t want = static_cast<uint8_t>(std::stoi(std::string(1, t.colours[k]), nullptr, 16));
        EXPECT_EQ(Attr(t.image, col, t.row), want) << "column " << col;
      }
    }
  }
}

// Inclusive rectangles that must be blanks in light grey on black: where the program writes
// its own text, erases pop-up boxes, or prints prompts.
struct Blank {
  Image image;
  int c1, r1, c2, r2;
};

const Blank kBlanks[] = {
    {kMenu, 1, 14, 80, 25},   // pop-up boxes and the toolbar
    {kMenu, 1, 1, 26, 1},     // beside the quit hint
    {kMenu, 55, 1, 80, 1},
    {kMenu, 1, 2, 5, 13},     // beside the banner
    {kMenu, 75, 2, 80, 13},
    {kReader, 1, 1, 66, 1},
    {kReader, 76, 1, 78, 1},  // the percentage
    {kReader, 80, 1, 80, 1},  // first marker cell
    {kReader, 27, 2, 58, 3},  // author and title
    {kReader, 1, 4, 80, 21},  // the article text
    {kReader, 1, 23, 29, 23},
    {kReader, 52, 23, 80, 23},
    {kReader, 1, 24, 80, 25},
    {kCloser, 1, 16, 80, 17},
    {kCloser, 1, 18, 17, 18},
    {kCloser, 66, 18, 80, 18},
    {kCloser, 1, 19, 80, 19},
    {kCloser, 1, 20, 19, 22},  // the board lines stay inside columns 20-61
    {kCloser, 62, 20, 80, 22},
    {kCloser, 1, 23, 80, 25},  // the shutdown prompt goes on row 25
};

TEST(ScreenImages, BlankAreasAreLightGreyOnBlackSpaces) {
  for (const Blank& b : kBlanks)
    for (int r = b.r1; r <= b.r2; ++r)
      for (int c = b.c1; c <= b.c2; ++c) {
        SCOPED_TRACE(std::string(Name(b.image)) + " column " + std::to_string(c) + " row " +
                     std::to_string(r));
        ASSERT_EQ(Ch(b.image, c, r), ' ');
        ASSERT_EQ(Attr(b.image, c, r), 0x07);
      }
}

TEST(ScreenImages, RowsBelowTheVisiblePageAreBlank) {
  for (Image i : {kMenu, kReader, kCloser})
    for (int r = 26; r <= 50; ++r)
      for (int c = 1; c <= 80; ++c) {
        SCOPED_TRACE(std::string(Name(i)) + " row " + std::to_string(r));
        ASSERT_EQ(Ch(i, c, r), ' ');
        ASSERT_EQ(Attr(i, c, r), 0x07);
      }
}

TEST(ScreenImages, ReaderFrameRulesAndHighlights) {
  // Rules of 0xC4 in cyan or light cyan where the reader expects its marker cells.
  struct Rule { int row, c1, c2; };
  for (Rule rule : {Rule{2, 1, 18}, Rule{2, 60, 80}, Rule{3, 1, 18}, Rule{3, 60, 80},
                    Rule{22, 1, 21}, Rule{22, 59, 80}})
    for (int c = rule.c1; c <= rule.c2; ++c) {
      SCOPED_TRACE("row " + std::to_string(rule.row) + " column " + std::to_string(c));
      EXPECT_EQ(Ch(kReader, c, rule.row), 0xC4);
      const uint8_t a = Attr(kReader, c, rule.row);
      EXPECT_TRUE(a == 0x03 || a == 0x0B) << std::hex << int(a);
    }
  // Brackets dark grey, dots light blue, words starting in white.
  EXPECT_EQ(Attr(kReader, 19, 2), 0x08);
  EXPECT_EQ(Attr(kReader, 19, 3), 0x08);
  EXPECT_EQ(Attr(kReader, 22, 22), 0x08);
  EXPECT_EQ(Attr(kReader, 58, 22), 0x08);
  for (int c : {24, 38, 56}) EXPECT_EQ(Attr(kReader, c, 22), 0x09) << c;
  for (int c : {30, 51}) EXPECT_EQ(Attr(kReader, c, 23), 0x09) << c;
  struct Word { int col, row; };
  for (Word w : {Word{20, 2}, Word{20, 3}, Word{26, 22}, Word{33, 22}, Word{40, 22},
                 Word{43, 22}, Word{48, 22}, Word{32, 23}})
    EXPECT_EQ(Attr(kReader, w.col, w.row), 0x0F) << w.col << "," << w.row;
}

TEST(ScreenImages, MainMenuCaptionAndClosingBoardList) {
  std::string caption;
  for (int c = 6; c <= 74; ++c) caption += static_cast<char>(Ch(kMenu, c, 12));
  EXPECT_NE(caption.find("DUSKHARBOR"), std::string::npos) << caption;
  EXPECT_NE(caption.find("Issue"), std::string::npos) << caption;
  EXPECT_NE(caption.find("by "), std::string::npos) << caption;

  for (int r = 20; r <= 22; ++r) {
    std::string line;
    for (int c = 20; c <= 61; ++c) line += static_cast<char>(Ch(kCloser, c, r));
    const size_t first = line.find(" - ");
    ASSERT_NE(first, std::string::npos) << line;
    EXPECT_NE(line.find(" - ", first + 3), std::string::npos) << line;
    EXPECT_NE(line.find("HQ"), std::string::npos) << line;
  }
}

class ScreenDrawTest : public test::HeadlessTest {};

TEST_F(ScreenDrawTest, DrawingAnImageRestoresTheShortModeAndCopiesTheWholeTable) {
  struct Case { void (*draw)(); Image image; };
  for (Case k : {Case{mag::Menu1, kMenu}, Case{mag::ShowReader, kReader},
                 Case{mag::ShowCloser, kCloser}}) {
    SCOPED_TRACE(Name(k.image));
    mag::HighRes();
    pc().set_cursor(10, 30);
    k.draw();
    EXPECT_EQ(pc().video.mode(), 3);
    EXPECT_EQ(cursor_col(), 1);
    EXPECT_EQ(cursor_row(), 1);
    EXPECT_EQ(std::memcmp(pc().video.bytes(), Table(k.image), mag::kImageBytes), 0);
  }
}

}  // namespace
