// The checker finds each way a data file differs from one built for the program.
#include <gtest/gtest.h>

#include <map>

#include "datafile/examine.h"
#include "datafile/pack.h"
#include "datafile/slots.h"
#include "packer_fixtures.h"

namespace {

using tooltest::Bytes;

// Copies the string's bytes as they are, 0xFA and 0xFF included.
std::vector<uint8_t> V(const std::string& s) { return {s.begin(), s.end()}; }

// A clean file with small records, then raw bytes written from one record's start on, over
// whatever follows.
std::vector<uint8_t> FileWith(int article, const std::string& raw) {
  // Keyed by article number, one small record per slot. Articles get a title, an author and one
  // CRLF line; art gets a colour reset and one line. Each ends with 0xFA.
  std::map<int, std::vector<uint8_t>> records;
  for (const datafile::Slot& s : datafile::Slots())
    records[s.article] = s.kind == mag::ItemKind::Article ? V("Title\xFA" "Author\xFA" "text\r\n\xFA")
                                                           : V("\x1b[0mart\r\n\xFA");
  // The EXPECT makes sure the baseline assembles without refusal, so any problem found comes from
  // the raw bytes alone.
  datafile::Image img = datafile::Assemble(records, {});
  EXPECT_FALSE(img.refusal.has_value());
  // The article must name a slot, since the pointer is used without a check.
  const size_t at = static_cast<size_t>(datafile::FindSlot(article)->start());
  // The file only grows when the raw bytes reach past its end, as the 25000-byte art case does;
  // the new bytes are spaces.
  if (img.bytes.size() < at + raw.size()) img.bytes.resize(at + raw.size(), ' ');
  // This overwrites rather than inserts. Later records keep their offsets, and a long raw record
  // runs over the start of the next ones, which the RunsIntoNext cases need.
  std::copy(raw.begin(), raw.end(), img.bytes.begin() + at);
  return img.bytes;
}

// Joins every record's problems, one per line, so a case can search all of them and a failure
// prints them.
std::string AllProblems(const datafile::FileReport& r) {
  std::string s;
  for (const auto& rec : r.records)
    for (const auto& p : rec.problems) s += p + "\n";
  return s;
}

// Article 1 gets the same bytes the baseline already holds. Every slot must still appear in the
// report, one record each.
TEST(Checker, CleanFileHasNoProblem) {
  const datafile::FileReport r = datafile::Inspect(FileWith(1, "Title\xFA" "Author\xFA" "text\r\n\xFA"));
  EXPECT_EQ(r.problems(), 0u) << AllProblems(r);
  EXPECT_EQ(r.records.size(), datafile::Slots().size());
}

// article picks the slot whose record is replaced; says is a piece of text some problem message
// must contain.
struct ProblemCase {
  const char* name;
  int article;
  std::string record;
  const char* says;
};
void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

class CheckerFinds : public ::testing::TestWithParam<ProblemCase> {};

// The text may appear in any record's problems, not only in the replaced one.
TEST_P(CheckerFinds, TheProblem) {
  const ProblemCase& c = GetParam();
  const datafile::FileReport r = datafile::Inspect(FileWith(c.article, c.record));
  const std::string all = AllProblems(r);
  EXPECT_NE(all.find(c.says), std::string::npos) << all;
}

// A valid title and author, so the body cases carry their fault alone.
const std::string kHead = "Title\xFA" "Author\xFA";

// TitleCut gives a 40-byte title. ArtRunsIntoNext writes 25000 bytes from art 6's start, expecting
// the report to name art 7's record.
INSTANTIATE_TEST_SUITE_P(
    Problems, CheckerFinds,
    ::testing::Values(
        ProblemCase{"TitleCut", 1, std::string(40, 'T') + "\xFA" "A\xFA" "x\r\n\xFA", "title is 40 bytes"},
        ProblemCase{"LineEndInAuthor", 1, "T\xFA" "A\r\nB\xFA" "x\r\n\xFA", "author holds a line end"},
        ProblemCase{"BellInTitle", 1, "T\x07\xFA" "A\xFA" "x\r\n\xFA", "title holds a bell or backspace"},
        ProblemCase{"LineWraps", 1, kHead + std::string(85, 'x') + "\r\n\xFA", "line 1 is longer than 79"},
        ProblemCase{"Over200Lines", 3, kHead + [] {
          // 201 one-character lines: one more than the 200 the message names.
          std::string s;
          for (int i = 0; i < 201; ++i) s += "x\r\n";
          return s + "\xFA";
        }(), "more than 200 lines"},
        ProblemCase{"TextAfterLastLine", 1, kHead + "a\r\nb\xFA", "after the last line end"},
        ProblemCase{"LfWithoutCr", 2, kHead + "a\nb\r\n\xFA", "LF without CR"},
        ProblemCase{"CrWithoutLf", 2, kHead + "a\rb\r\n\xFA", "CR without LF"},
        ProblemCase{"Tab", 2, kHead + "a\tb\r\n\xFA", "TAB"},
        ProblemCase{"EndedByFF", 2, kHead + "a\r\n\xFF", "ended by 0xFF"},
        ProblemCase{"RunsIntoNext", 1, kHead + std::string(1000, 'x') + "\xFA", "bytes into the record of article 2"},
        ProblemCase{"ArtRunsIntoNext", 6, std::string(25000, 'x') + "\xFA", "into the record of art 7"},
        ProblemCase{"SgrExtension", 6, "\x1b[38;5;196mX\xFA", "colour value 38"},
        ProblemCase{"UnknownFinal", 7, "\x1b[0;255;0;0tX\xFA", "does not know 't'"},
        ProblemCase{"EscWithoutBracket", 7, "\x1b" "7X\xFA", "ESC followed by 0x37"},
        ProblemCase{"BrokenSequence", 7, "\x1b[1;3\r\nX\xFA", "broken off by byte 0x0D"},
        ProblemCase{"EndsInsideSequence", 8, "X\x1b[1;3\xFA", "ends inside an escape sequence"},
        ProblemCase{"RowBelowScreen", 8, "\x1b[30;1HX\xFA", "row 30 is below the screen"},
        ProblemCase{"StatusReport", 8, "\x1b[6nX\xFA", "phantom keystrokes"},
        ProblemCase{"KeyRedefinition", 8, "\x1b[0;68;\"dir\";13pX\xFA", "redefines keys"},
        ProblemCase{"VideoMode", 8, "\x1b[=13hX\xFA", "video mode 13"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the file, the checker reports instead of reading outside it.
TEST(Checker, ShortAndEmptyFilesReportMissingRecords) {
  // Sizes 0, 1 and 1000 cut the assembled file. For each, the message must quote the size, e.g.
  // "only 1000 bytes".
  for (const size_t size : {size_t{0}, size_t{1}, size_t{1000}}) {
    std::vector<uint8_t> file = FileWith(1, "Title\xFA" "Author\xFA" "x\r\n\xFA");
    file.resize(size);
    const datafile::FileReport r = datafile::Inspect(file);
    const std::string all = AllProblems(r);
    EXPECT_NE(all.find("but the file has only " + std::to_string(size) + " bytes"), std::string::npos)
        << all;
    // Even with records missing, the formatted report must not come out empty.
    EXPECT_FALSE(datafile::FormatReport(r, "f").empty());
  }
}

TEST(Checker, ArticleTextShowsWhatTheReaderShows) {
  // The expected text maps 0x82 to é and 0xC9 0xCD 0xBB to box-drawing corners and a bar. It drops
  // the two trailing spaces and puts an empty line between the header and the body.
  const std::vector<uint8_t> file = FileWith(2, "Caf\x82\xFA" "Me\xFA" "\xC9\xCD\xBB  \r\nline two\r\n\xFA");
  const datafile::ArticleScan scan = datafile::ScanArticle(file, datafile::FindSlot(2)->start());
  EXPECT_EQ(datafile::ArticleText(scan.store),
            "Title: Caf\u00E9\nAuthor: Me\n\n\u2554\u2550\u2557\nline two\n");
}

}  // namespace
