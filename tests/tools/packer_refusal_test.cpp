// The packer refuses every source that would not be read back whole, naming file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "datafile/art_canvas.h"
#include "datafile/pack.h"
#include "datafile/slots.h"
#include "datafile/sources.h"
#include "packer_fixtures.h"

namespace {

using tooltest::Article;
using tooltest::Bytes;

// One article source the packer must refuse. It holds the 1-based source line the refusal must
// name and a fragment its message must contain; name also labels the generated test.
struct RefusalCase {
  const char* name;
  std::string source;
  int line;
  const char* says;
};
// Lets gtest print a case by its name instead of dumping the bytes of its source.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// 79 characters is the widest body line that packs, so k79 plus one more letter makes the
// 80-character line of LineOf80.
const std::string k79(79, 'x');

std::string With201Lines() { return Article("T", "A", tooltest::NumberedLines(201)); }

class ArticleRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ArticleRefusal, NamesFileLineAndLimit) {
  const RefusalCase& c = GetParam();
  // A refused record carries no bytes at all, so nothing half-packed can reach the data file.
  const datafile::Record rec = datafile::ArticleRecord(Bytes(c.source), "src.txt");
  ASSERT_TRUE(rec.refusal.has_value());
  EXPECT_TRUE(rec.bytes.empty());
  EXPECT_EQ(rec.refusal->file, "src.txt");
  EXPECT_EQ(rec.refusal->line, c.line);
  EXPECT_NE(rec.refusal->message.find(c.says), std::string::npos) << rec.refusal->message;
  // file:line, then the column where there is one.
  EXPECT_EQ(rec.refusal->Format().rfind("src.txt:" + std::to_string(c.line) + ":", 0), 0u);
}

// Line numbers follow the source: title on 1, author on 2, blank on 3, body from 4. The glyph
// cases, together with the accepted ones below, show that a character is judged by the field its
// byte lands in.
INSTANTIATE_TEST_SUITE_P(
    Limits, ArticleRefusal,
    ::testing::Values(
        RefusalCase{"TitleOver31", Article(std::string(32, 'T'), "A", {"x"}), 1, "32 bytes; at most 31"},
        RefusalCase{"AuthorOver31", Article("T", std::string(32, 'A'), {"x"}), 2, "32 bytes; at most 31"},
        RefusalCase{"NoTitleLine", "Author: A\n\nx\n", 1, "Title: "},
        RefusalCase{"EmptySource", "", 1, "Title: "},
        RefusalCase{"NoBlankAfterHeader", "Title: T\nAuthor: A\nx\n", 3, "empty line"},
        RefusalCase{"LineOf80", Article("T", "A", {"ok", k79 + "y"}), 5, "80 characters; at most 79"},
        RefusalCase{"Over200Lines", With201Lines(), 204, "201 lines; at most 200"},
        RefusalCase{"NoCp437Form", Article("T", "A", {"harbour \u6E2F"}), 4, "U+6E2F"},
        RefusalCase{"NoStandInForALetterOfAnotherScript", Article("T", "\u0416", {"x"}), 2, "U+0416"},
        RefusalCase{"BecomesEndMark", Article("T", "A", {"a \u00B7 b"}), 4, "becomes byte 0xFA"},
        RefusalCase{"BadUtf8", Article("T", "A", {"ok", "caf\xC3(e"}), 5, "invalid UTF-8"},
        RefusalCase{"TruncatedUtf8AtEnd", "Title: T\nAuthor: A\n\nx\xE2\x94", 4, "invalid UTF-8"},
        RefusalCase{"Surrogate", Article("T", "A", {"\xED\xA0\x80"}), 4, "invalid UTF-8"},
        RefusalCase{"LoneCr", Article("T", "A", {"a\rb"}), 4, "other than CR LF"},
        RefusalCase{"Tab", Article("T", "A", {"a\tb"}), 4, "TAB"},
        RefusalCase{"ControlChar", Article("T", "A", {"a\x07"}), 4, "U+0007"},
        // Glyphs whose byte is a control where they stand.
        RefusalCase{"GlyphOfLfInBody", Article("T", "A", {"a \u25D9 b"}), 4, "becomes byte 0x0A"},
        RefusalCase{"GlyphOfCrInBody", Article("T", "A", {"la \u266A la"}), 4, "becomes byte 0x0D"},
        RefusalCase{"GlyphOfTabInBody", Article("T", "A", {"\u25CB"}), 4, "becomes byte 0x09"},
        RefusalCase{"GlyphOfLfInTitle", Article("x\u25D9", "A", {"x"}), 1, "becomes byte 0x0A"},
        RefusalCase{"GlyphOfBellInAuthor", Article("T", "\u2022 A", {"x"}), 2, "becomes byte 0x07"},
        RefusalCase{"GlyphOfBackspaceInTitle", Article("\u25D8", "A", {"x"}), 1,
                    "becomes byte 0x08"}),
    [](const auto& info) { return std::string(info.param.name); });

// What sits right at a limit, and the forms of source an editor may produce, all pack.
TEST(ArticleRecord, AcceptsLimitsAndEditorForms) {
  const std::string title31(31, 'T');
  std::string wide79;
  // Width is counted in characters, not bytes: this line is 237 bytes but 79 characters, so it
  // still fits.
  for (int i = 0; i < 79; ++i) wide79 += "\u2550";  // three UTF-8 bytes, one character
  const datafile::Record rec = datafile::ArticleRecord(
      Bytes("\xEF\xBB\xBFTitle: " + title31 + "\r\nAuthor: caf\u00E9\r\n\r\n" + wide79 + "\r\nend"),
      "src.txt");
  ASSERT_FALSE(rec.refusal.has_value()) << rec.refusal->Format();
  // The BOM is dropped and header CR LF ends vanish. Title and author each end with 0xFA. The body
  // lines end in CR LF, including the final "end" that had none, and 0xFA closes the record.
  // U+00E9 becomes 0x82 and U+2550 becomes 0xCD.
  std::string want = title31 + "\xFA" "caf\x82" "\xFA" + std::string(79, '\xCD') + "\r\nend\r\n\xFA";
  EXPECT_EQ(std::string(rec.bytes.begin(), rec.bytes.end()), want);

  // Exactly 200 body lines, the limit, must pack.
  EXPECT_FALSE(datafile::ArticleRecord(Bytes(Article("T", "A", tooltest::NumberedLines(200))), "s")
                   .refusal.has_value());
  // Control glyphs are only refused where they act as controls: the body goes straight to
  // the screen, and the console prints only four of them as controls.
  const datafile::Record glyphs = datafile::ArticleRecord(
      Bytes(Article("\u263A\u25CB", "A", {"\u2022 item \u25D8"})), "s");
  ASSERT_FALSE(glyphs.refusal.has_value()) << glyphs.refusal->Format();
  // The title keeps 0x09 and the body keeps 0x07 and 0x08. The refusal cases reject these same
  // bytes in the other fields: 0x09 in the body, 0x07 in the author and 0x08 in the title.
  EXPECT_EQ(std::string(glyphs.bytes.begin(), glyphs.bytes.end()),
            "\x01\x09\xFA" "A\xFA" "\x07 item \x08\r\n\xFA");
}

TEST(ArtRecord, RefusesEndMarksNamingTheLine) {
  // Both bytes are refused anywhere in art, with the same line and offset reporting.
  for (const char bad : {'\xFA', '\xFF'}) {
    const std::string ans = std::string("\x1b[0m row one\r\nrow two ") + bad + "\r\n";
    const datafile::Record rec = datafile::ArtRecord(Bytes(ans), "ad.ans");
    ASSERT_TRUE(rec.refusal.has_value());
    EXPECT_EQ(rec.refusal->line, 2);
    EXPECT_NE(rec.refusal->message.find("offset 22"), std::string::npos) << rec.refusal->message;
  }
}

// Art counts as saved in UTF-8 only when its high bytes are well-formed UTF-8 throughout:
// code page 437 bytes that merely look like a UTF-8 spelling (an overlong form) stay art.
TEST(ArtRecord, OnlyWellFormedUtf8IsArtSavedAsUtf8) {
  // flagged is whether Utf8ArtProblems reports anything for the art.
  struct {
    const char* what;
    std::string art;
    bool flagged;
  } const cases[] = {
      {"blocks saved as UTF-8", "\x1b[0m\xE2\x96\x88\xE2\x96\x91\r\n", true},
      {"box bottom and a-acute, an overlong backquote", "\xC1\xA0\xC1\xA0\r\n", false},
      {"box corner and C-cedilla, an overlong NUL", "\xC0\x80\r\n", false},
      {"shading", "\xB0\xB1\xB2\xDB\r\n", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!datafile::Utf8ArtProblems(Bytes(c.art), "ad.ans").empty(), c.flagged) << c.what;
}

// Builds a 128-byte SAUCE record, space-filled after its "SAUCE00" id, with the comment-line count
// in byte 104 as the SAUCE layout places it.
std::string Sauce(uint8_t comments) {
  std::string s = "SAUCE00";
  s.resize(128, ' ');
  s[104] = static_cast<char>(comments);
  return s;
}

TEST(ArtData, StripsSauceCommentsAndEndOfFileMark) {
  const std::string art = "\x1b[1;31mHELLO\r\n";
  // A SAUCE comment block of two 64-byte lines, matching the count that Sauce(2) declares.
  const std::string comnt = "COMNT" + std::string(2 * 64, 'c');
  // ArtData cuts at the first 0x1A and drops a trailing 128-byte SAUCE record, whether or not 0x1A
  // precedes it. A bare "SAUCE00" too short to be a record stays in the art.
  const struct {
    const char* name;
    std::string file;
    std::string want;
  } cases[] = {
      {"plain", art, art},
      {"cut at 0x1A", art + "\x1A" "after", art},
      {"SAUCE after 0x1A", art + "\x1A" + Sauce(0), art},
      {"SAUCE without 0x1A", art + Sauce(0), art},
      {"comment block", art + "\x1A" + comnt + Sauce(2), art},
      {"comment count without block", art + Sauce(3), art},
      {"truncated SAUCE is data", art + "SAUCE00", art + "SAUCE00"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    const auto data = datafile::ArtData(Bytes(c.file));
    EXPECT_EQ(std::string(data.begin(), data.end()), c.want) << c.name;
  }
}

// Records are laid out from the catalogue: a record may end with its marker on the next
// record's offset byte, which is never read, but not one byte further.
TEST(Assemble, RefusesOverrunByTheBytesItOverruns) {
  std::map<int, std::vector<uint8_t>> records;
  // Every slot gets a one-byte record, so only the first slot's size varies in this test.
  for (const datafile::Slot& s : datafile::Slots()) records[s.article] = {0xFA};
  const datafile::Slot* first = &datafile::Slots().front();
  // room is every byte from the first slot's start up to its limit.
  const int64_t room = datafile::SlotLimit(*first) - first->start();

  records[first->article].assign(static_cast<size_t>(room), 'a');
  const datafile::Image fits = datafile::Assemble(records, {});
  ASSERT_FALSE(fits.refusal.has_value()) << fits.refusal->Format();
  // The image's byte 0 is expected to hold kFill, not record data.
  EXPECT_EQ(fits.bytes[0], datafile::kFill);

  // Three bytes past room, so the refusal must report exactly that overrun. The second argument
  // maps the article to the file name the refusal names.
  records[first->article].assign(static_cast<size_t>(room + 3), 'a');
  const datafile::Image over = datafile::Assemble(records, {{first->article, "big.txt"}});
  ASSERT_TRUE(over.refusal.has_value());
  EXPECT_EQ(over.refusal->file, "big.txt");
  EXPECT_NE(over.refusal->message.find("by 3 bytes"), std::string::npos) << over.refusal->message;
  EXPECT_TRUE(over.bytes.empty());
}

TEST(Assemble, RefusesMissingAndUnknownRecords) {
  std::map<int, std::vector<uint8_t>> records;
  for (const datafile::Slot& s : datafile::Slots()) records[s.article] = {0xFA};
  // Each copy differs from a full set by one record: one lacks the last slot, the other adds an
  // article number that has no slot.
  auto missing = records;
  missing.erase(datafile::Slots().back().article);
  EXPECT_TRUE(datafile::Assemble(missing, {}).refusal.has_value());
  auto extra = records;
  extra[4] = {0xFA};  // a picture item: it has no record
  EXPECT_TRUE(datafile::Assemble(extra, {}).refusal.has_value());
}

// One run tells every problem of every source, and a record missing its source by name.
TEST(Pack, ReportsEveryProblemOfEverySource) {
  test::ScopedIssueDir dir;
  dir.write("a1.txt", Article("One", "", {"it\u6E2Fs", "a\tb"}));
  dir.write("a2.txt", Article(std::string(40, 'T'), "A", {"hello"}));
  dir.write("ad.ans", "\x1b[0mAD\xFA\r\n");
  datafile::SourceMap sources;
  // Every art slot gets the ad with 0xFA and every article slot gets the 40-byte title. The first
  // slot then gets a1.txt, and the last slot gets no source at all.
  for (const datafile::Slot& s : datafile::Slots())
    sources[s.article] = s.kind == mag::ItemKind::Art ? "ad.ans" : "a2.txt";
  sources[datafile::Slots().front().article] = "a1.txt";
  sources.erase(datafile::Slots().back().article);
  const datafile::Image img = datafile::Pack(sources);
  ASSERT_TRUE(img.refusal.has_value());
  EXPECT_TRUE(img.bytes.empty());
  std::string all;
  for (const datafile::Problem& p : img.problems) all += p.Format() + "\n";
  // Columns are 1-based. "Title: " fills columns 1 to 7 and the 31 allowed bytes fill 8 to 38, so
  // the 32nd byte is at 39. In ad.ans, ESC, "[0m" and "AD" take columns 1 to 6, which puts 0xFA at
  // 7.
  for (const std::string& want :
       {std::string("a1.txt:2:8: the author is empty"), std::string("a1.txt:4:3: character U+6E2F"),
        std::string("a1.txt:5:2: TAB"), std::string("a2.txt:1:39: the title is 40 bytes"),
        std::string("ad.ans:1:7: byte 0xFA"),
        "no source for " + std::string(datafile::KindName(datafile::Slots().back().kind))})
    EXPECT_NE(all.find(want), std::string::npos) << want << " not in\n" << all;
}

#ifdef DH_PACKER_EXE
// The packer program: a refusal is a non-zero exit with the message, and no file is left.
TEST(PackerProgram, RefusalLeavesNoFileAndSuccessWritesOne) {
  test::ScopedIssueDir dir;
  dir.write("a1.txt", Article("One", "A", {"hello"}));
  dir.write("a2.txt", Article("Two", "A", {"hello"}));
  dir.write("a3.txt", Article("Three", "A", {"hello"}));
  dir.write("bad.txt", Article(std::string(40, 'T'), "A", {"hello"}));
  for (const char* ad : {"ad6.ans", "ad7.ans", "ad8.ans"}) dir.write(ad, "\x1b[0mAD\r\n");
  const std::string arts = " 6=ad6.ans 7=ad7.ans 8=ad8.ans";
  const std::string packer = DH_PACKER_EXE;

  // Each argument maps an article number to its source. stderr goes to err.txt so the message can
  // be searched, and a refusal must end in a non-zero exit status.
  const int bad = std::system((packer + " -o OUT.DAT 1=a1.txt 2=bad.txt 3=a3.txt" + arts +
                               " 2> err.txt").c_str());
  EXPECT_NE(bad, 0);
  std::ifstream err("err.txt");
  const std::string msg((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(msg.find("bad.txt:1:39: the title is 40 bytes"), std::string::npos) << msg;
  // Counting every name that starts with OUT.DAT also catches a leftover partial file written
  // under a longer name.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.path().filename().string().rfind("OUT.DAT", 0) == 0;
  EXPECT_EQ(files, 0) << "a refused pack left a file behind";

  EXPECT_EQ(std::system((packer + " -o OUT.DAT 1=a1.txt 2=a2.txt 3=a3.txt" + arts).c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists("OUT.DAT"));
}
#endif

}  // namespace
