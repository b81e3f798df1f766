// The article loader over small data files: layout rules, end markers, the 200-line stop.
#include "viewers/article_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/conio.h"
#include "data_file_fixture.h"

namespace {

using viewers_test::ArticleRecord;
using viewers_test::DataFileTest;

// Resizes to `width`, padding with spaces or cutting, because the store keeps fixed-width
// space-filled fields; for example Padded("T", 31) is "T" followed by 30 spaces.
std::string Padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}
std::string Line(int k) {
  return std::string(reinterpret_cast<const char*>(mag::Buffer) + (k - 1) * mag::kLineWidth,
                     mag::kLineWidth);
}
// Copies the whole field, trailing spaces included, so every comparison also checks the padding.
std::string Name(const uint8_t (&field)[mag::kNameWidth]) {
  return std::string(reinterpret_cast<const char*>(field), mag::kNameWidth);
}

// Lies outside 0..255, so no byte that fgetc returns can match it.
constexpr int kAnyByte = -2;  // the case does not look at the stream afterwards

// One loader case: the raw record, the expected padded title and author, lastline, the stored
// lines, and optionally the next byte on dfp, which shows exactly where the loader stopped
// reading.
struct LoadCase {
  const char* name;
  std::string record;  // from the byte after article 1's offset; the file ends with it
  std::string title, author;
  int lastline;
  std::vector<std::string> lines;  // lines 1.. as stored; every later line blank
  int next = kAnyByte;             // the byte the stream gives after the load
};

std::vector<LoadCase> LoadCases() {
  std::string over200;
  for (int k = 1; k <= 205; ++k) over200 += "N" + std::to_string(k) + "\r\n";
  std::vector<std::string> first200;
  for (int k = 1; k <= 200; ++k) first200.push_back("N" + std::to_string(k));

  // Exactly one line width, so these cases probe what the layout does at column 80.
  const std::string a80(80, 'a');
  return {
      {"EmptyBody", ArticleRecord("T", "A", ""), "T", "A", 1, {}, kAnyByte},
      {"BodyWithoutLineFeedWraps", ArticleRecord("T", "A", a80 + "bcd"), "T", "A", 1,
       {a80, "bcd"}},
      {"ShortBodyWithoutLineEnd", ArticleRecord("T", "A", "hello"), "T", "A", 1, {"hello"}},
      {"LastLineWithoutLineEndIsStoredNotCounted", ArticleRecord("T", "A", "A\r\nB"), "T",
       "A", 1, {"A", "B"}},
      {"EightyCharactersThenCrLfTakeTwoLines", ArticleRecord("T", "A", a80 + "\r\nz\r\n"),
       "T", "A", 3, {a80, "", "z"}},
      {"LineFeedKeepsTheColumn", ArticleRecord("T", "A", "abc\ndef\r\n"), "T", "A", 2,
       {"abc", "   def"}},
      {"CarriageReturnOverwritesTheLine", ArticleRecord("T", "A", "abcdef\rXY\r\n"), "T", "A",
       1, {"XYcdef"}},
      {"TabPassesOverCellsKeepingThem", ArticleRecord("T", "A", "abcdefgh\r\tX\r\n"), "T",
       "A", 1, {"abcdeXgh"}},
      {"TabAtColumn76CompletesTheLine",
       ArticleRecord("T", "A", std::string(75, 'a') + "\tb\r\n"), "T", "A", 2,
       {std::string(75, 'a'), "b"}},
      {"TabToColumn80StaysOnTheLine",
       ArticleRecord("T", "A", std::string(74, 'a') + "\tb\r\n"), "T", "A", 2,
       {std::string(74, 'a') + "     b", ""}},
      {"StrayControlAndHighBytesAreCharacters",
       ArticleRecord("T", "A", "\x01\x07\x08\x1b[0m\x80\xFE\r\n"), "T", "A", 1,
       {"\x01\x07\x08\x1b[0m\x80\xFE"}},
      {"MoreThan200LinesStopAtTheEndOfLine200", ArticleRecord("T", "A", over200), "T", "A",
       200, first200, 'N'},
      {"LongTitleKeeps31AndTheAuthorFollows",
       ArticleRecord("0123456789012345678901234567890123456789", "Writer", "x\r\n"),
       "0123456789012345678901234567890", "Writer", 1, {"x"}},
      {"ShortTitleIsSpaceFilled", ArticleRecord("abc", "d", ""), "abc", "d", 1, {}},
      {"FFInTheBodyEndsIt", ArticleRecord("T", "A", "ab\xFF" "cd\r\n"), "T", "A", 1, {"ab"},
       'c'},
      {"FFAfterTheTitleEndsIt", "Title\xFF" "Auth\xFAx\r\n\xFA" "after", "Title", "Auth", 1,
       {"x"}, 'a'},
      {"NothingAfterTheBodyMarkerIsRead", ArticleRecord("T", "A", "x\r\n") + "more", "T", "A",
       1, {"x"}, 'm'},
      {"EndOfFileInTheTitle", "Tit", "Tit", "", 1, {}, dos::EOF_},
      {"EndOfFileInTheAuthor", "T\xFA" "Au", "T", "Au", 1, {}, dos::EOF_},
      {"EndOfFileInTheBody", "T\xFA" "A\xFA" "one\r\ntwo", "T", "A", 1, {"one", "two"},
       dos::EOF_},
  };
}

// DataFileTest supplies Open(), which writes the records and opens dfp.
class LoadTest : public DataFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, FillsTheStore) {
  const LoadCase& c = GetParam();
  // Places the case's record at article 1's offset; ReadInArticle returns 1 when it found a
  // record.
  Open({{1, c.record}});
  mag::article = 1;
  ASSERT_EQ(mag::ReadInArticle(), 1);

  EXPECT_EQ(Name(mag::Title), Padded(c.title, mag::kNameWidth));
  EXPECT_EQ(Name(mag::Author), Padded(c.author, mag::kNameWidth));
  EXPECT_EQ(mag::lastline, c.lastline);
  // Checks every line up to kLines, not just the expected ones, so a stray byte anywhere in the
  // store fails; lines beyond c.lines must be all spaces.
  for (int k = 1; k <= mag::kLines; ++k) {
    const std::string want =
        k <= static_cast<int>(c.lines.size()) ? Padded(c.lines[k - 1], mag::kLineWidth)
                                              : std::string(mag::kLineWidth, ' ');
    ASSERT_EQ(Line(k), want) << "line " << k;
  }
  // Only cases that name a next byte read one more byte from dfp.
  if (c.next != kAnyByte) {
    EXPECT_EQ(dos::fgetc(mag::dfp), c.next);
  }
}

INSTANTIATE_TEST_SUITE_P(Records, LoadTest, ::testing::ValuesIn(LoadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Puts three records at their own offsets and loads them in turn; each title must come from the
// record of the selected article number.
TEST_F(DataFileTest, EachArticleIsReadFromTheByteAfterItsOffset) {
  Open({{1, ArticleRecord("First", "a", "1\r\n")},
        {2, ArticleRecord("Second", "b", "2\r\n")},
        {3, ArticleRecord("Third", "c", "3\r\n")}});
  for (auto [n, title] : {std::pair{1, "First"}, {2, "Second"}, {3, "Third"}}) {
    mag::article = n;
    ASSERT_EQ(mag::ReadInArticle(), 1);
    EXPECT_EQ(Name(mag::Title), Padded(title, mag::kNameWidth)) << n;
  }
}

// Loads a full article first: 31-character title and author and 200 lines. Then it loads a
// one-line article. Because every field and line is checked afterwards, the store must be blanked
// before each load, not only overwritten where new text lands.
TEST_F(DataFileTest, ASecondShorterLoadLeavesNoTraceOfTheFirst) {
  std::string body;
  // Each line is 79 'z' plus CR LF, so none wraps: 200 counted lines and lastline 200.
  for (int k = 0; k < 200; ++k) body += std::string(79, 'z') + "\r\n";
  Open({{1, ArticleRecord("t", "a", "b\r\n")},
        {2, ArticleRecord(std::string(31, 'T'), std::string(31, 'A'), body)}});
  mag::article = 2;
  ASSERT_EQ(mag::ReadInArticle(), 1);
  ASSERT_EQ(mag::lastline, 200);
  mag::article = 1;
  ASSERT_EQ(mag::ReadInArticle(), 1);

  EXPECT_EQ(Name(mag::Title), Padded("t", mag::kNameWidth));
  EXPECT_EQ(Name(mag::Author), Padded("a", mag::kNameWidth));
  EXPECT_EQ(mag::lastline, 1);
  EXPECT_EQ(Line(1), Padded("b", mag::kLineWidth));
  for (int k = 2; k <= mag::kLines; ++k) ASSERT_EQ(Line(k), std::string(80, ' ')) << k;
}

TEST_F(DataFileTest, AnOffsetPastTheEndReadsAsAnEmptyArticle) {
  Open({{1, ArticleRecord("Only", "one", "x\r\n")}});
  mag::article = 3;  // offset 42718, far beyond this file
  ASSERT_EQ(mag::ReadInArticle(), 1);
  EXPECT_EQ(Name(mag::Title), std::string(31, ' '));
  EXPECT_EQ(Name(mag::Author), std::string(31, ' '));
  EXPECT_EQ(mag::lastline, 1);
  EXPECT_EQ(Line(1), std::string(80, ' '));
}

// Sets a colour both through conio (yellow) and through an ANSI sequence on the printf path, so
// the check shows that the load resets both attributes to 0x07.
TEST_F(DataFileTest, ALoadPutsBothOutputPathsBackToLightGrey) {
  Open({{1, ArticleRecord("T", "A", "x\r\n")}});
  dos::textcolor(dos::YELLOW);
  dos::printf("\x1b[1;31m");
  mag::article = 1;
  ASSERT_EQ(mag::ReadInArticle(), 1);
  EXPECT_EQ(dos::console_state().attr, 0x07);
  EXPECT_EQ(pc().ansi.attr(), 0x07);
}

// Without an open data file, or for a number outside the offset table, there is no record.
class RefusedLoadTest : public DataFileTest, public ::testing::WithParamInterface<int> {};

// For parameter 1 no file is opened. For 0 and 13 a file exists but the number falls outside the
// offset table.
TEST_P(RefusedLoadTest, ReportsOnTheMainMenuAndLeavesTheStoreBlank) {
  const int n = GetParam();
  if (n != 1) Open({{1, ArticleRecord("T", "A", "x\r\n")}});
  mag::article = n == 1 ? 1 : n;
  // Seeds non-blank values so the test can see a refused load reset lastline to 0 and the title to
  // spaces.
  mag::lastline = 7;
  mag::Title[0] = 'Q';

  EXPECT_EQ(mag::ReadInArticle(), -1);
  EXPECT_EQ(mag::lastline, 0);
  EXPECT_EQ(Name(mag::Title), std::string(31, ' '));
  // The report starts at column 1 of row 1. The "ERROR: " cells (columns 1 to 7) carry 0x8C, the
  // rest of the message 0x0C, and the console foreground is left white.
  EXPECT_EQ(text(1, 1, 27), "ERROR: cannot find article!");
  for (int col = 1; col <= 7; ++col) EXPECT_EQ(attr(col, 1), 0x8C) << col;
  for (int col = 8; col <= 27; ++col) EXPECT_EQ(attr(col, 1), 0x0C) << col;
  EXPECT_EQ(dos::console_state().attr & 0x0F, dos::WHITE);
}

// 1: no data file open; 0 and 13: outside the offset table.
INSTANTIATE_TEST_SUITE_P(NoRecord, RefusedLoadTest, ::testing::Values(1, 0, 13));

}  // namespace
