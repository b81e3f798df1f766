// The screen's text for screen readers: rows as words, and the highlight announced when a
// selection moves.
#include "platform/browser/screen_text.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/headless_fixture.h"

namespace {

class ScreenTextTest : public test::HeadlessTest {
 protected:
  pc::Machine& m = pc::machine();
  void write(int col, int row, const char* s, uint8_t attr) {
    for (; *s; ++s) m.video.put(col++, row, static_cast<uint8_t>(*s), attr);
  }
};

TEST_F(ScreenTextTest, RowsReadAsTextAndOnlyChangedRowsAreMarked) {
  pc::ScreenText t;
  write(3, 0, "Hello \xB0 world", 0x07);
  std::string said;
  t.update(m, &said);
  EXPECT_EQ(t.rows(), 25);
  EXPECT_STREQ(t.row(0), "Hello world");
  EXPECT_EQ(std::string(t.shown(0)).substr(0, 18), "   Hello ░ world");  // ░ is 3 bytes
  EXPECT_TRUE(t.row_changed(0));
  EXPECT_TRUE(said.empty());
  write(0, 5, "x", 0x07);
  t.update(m, &said);
  EXPECT_FALSE(t.row_changed(0));
  EXPECT_TRUE(t.row_changed(5));
}

TEST_F(ScreenTextTest, AMovedHighlightIsAnnounced) {
  // A box of items, the first highlighted.
  for (int row = 0; row < 25; ++row) write(0, row, "                    ", 0x17);
  write(2, 10, " Editorial ", 0x70);
  write(2, 11, " Beatings  ", 0x17);
  write(2, 12, " About     ", 0x17);
  pc::ScreenText t;
  std::string said;
  t.update(m, &said);
  // Down: the highlight moves from the first item to the second.
  write(2, 10, " Editorial ", 0x17);
  write(2, 11, " Beatings  ", 0x70);
  t.update(m, &said);
  EXPECT_EQ(said, "Beatings");

  // The magazine's own colours: white on light grey is the highlight, black on light grey the
  // other items, on a box of white-on-grey blanks (so the highlight's colour is the commoner).
  for (int row = 9; row < 14; ++row) write(0, row, "                    ", 0x7F);
  write(2, 10, "About", 0x7F);
  write(2, 11, "Beatings", 0x70);
  t.update(m, &said);
  write(2, 10, "About", 0x70);
  write(2, 11, "Beatings", 0x7F);
  t.update(m, &said);
  EXPECT_EQ(said, "Beatings");
}

// What a sighted reader reads of a row: drawing characters never, signs only as punctuation.
TEST(WordsOfTest, DrawingLeavesOnlyTheWords) {
  const struct {
    const char* cells;  // code page 437
    const char* words;
  } kCases[] = {
      {"\xDA\xC4\xC4[Author: Kestrel  ]\xC4\xC4\xBF", "[Author: Kestrel ]"},  // a frame
      {"\xFE DUSKHARBOR Magazine", "DUSKHARBOR Magazine"},                   // a bullet square
      {"\xDB\xDB\xB2\xB1\xB0 \xDC\xDF\xDD\xDE", ""},                          // blocks and shades
      {"  ~\xF7\xF7~\xF7\xF7~  Issue #2 \xFA logo  ", "Issue #2 \xC2\xB7 logo"},   // waves; a middle dot
      {"Well, almost... - yes!", "Well, almost... - yes!"},                // punctuation stays
      {"\\_/\\_/ |__| ==>", ""},                                          // art made of signs
      {"caf\x82 \x84" "ber", "caf\xC3\xA9 \xC3\xA4" "ber"},                          // letters beyond ASCII
      {"", ""},
  };
  for (const auto& c : kCases) {
    const std::string cells = c.cells;
    EXPECT_EQ(pc::WordsOf(reinterpret_cast<const uint8_t*>(cells.data()), static_cast<int>(cells.size())),
              c.words)
        << c.cells;
    for (const char* p = c.words; *p; ++p)
      EXPECT_FALSE(static_cast<uint8_t>(p[0]) == 0xE2 && (static_cast<uint8_t>(p[1]) & 0xFC) == 0x94)
          << "a U+2500-25FF character in " << c.words;
  }
}

}  // namespace
