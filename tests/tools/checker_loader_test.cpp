// The checker reads article records exactly as the program's loader does, however malformed.
#include <gtest/gtest.h>

#include "datafile/examine.h"
#include "datafile/slots.h"
#include "packer_fixtures.h"
#include "support/headless_fixture.h"

namespace {

// One parameterised case. The record's bytes are placed at the first slot's start with nothing
// after them, so the EOF cases really reach the end of the file.
struct BodyCase {
  const char* name;
  std::string record;  // from the record's first byte on; the file ends after it
};
// gtest prints this instead of the parameter's raw bytes when it names a failing case.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// Builds n CRLF-ended numbered lines: Lines(2) is "row 0\r\nrow 1\r\n". Over200Lines uses 230 of
// them.
std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "row " + std::to_string(i) + "\r\n";
  return s;
}

// HeadlessTest is not a TestWithParam, so WithParamInterface adds GetParam().
class CheckerMatchesLoader : public test::HeadlessTest,
                             public ::testing::WithParamInterface<BodyCase> {};

// The same bytes go through the program's loader and through the checker's scan. Title, author,
// lastline and every buffer line must be equal.
TEST_P(CheckerMatchesLoader, SameStoreAndLastline) {
  const datafile::Slot& first = datafile::Slots().front();
  // Every byte before the first slot's start is a space, so only the case's record differs between
  // runs.
  std::string file(static_cast<size_t>(first.start()), ' ');
  file += GetParam().record;
  const std::vector<uint8_t> bytes(file.begin(), file.end());

  const tooltest::Loaded program = tooltest::LoadWithProgram(bytes, first.article);
  const datafile::ArticleScan scan = datafile::ScanArticle(bytes, first.start());
  const auto& s = scan.store;
  EXPECT_EQ(std::string(s.title.begin(), s.title.end()), program.title);
  EXPECT_EQ(std::string(s.author.begin(), s.author.end()), program.author);
  EXPECT_EQ(s.lastline, program.lastline);
  // The buffer is 80 bytes per line, row after row. ASSERT stops at the first differing line and
  // reports it 1-based.
  for (int y = 0; y < datafile::kLines; ++y)
    ASSERT_EQ(std::string(s.buffer.begin() + y * 80, s.buffer.begin() + y * 80 + 80), program.lines[y])
        << "line " << y + 1;
}

// 0xFA ends the title, the author and the body in turn. Each case bends one part: a 0xFF, a lone
// CR or LF, a tab, a cut at end of file, or no bytes at all.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CheckerMatchesLoader,
    ::testing::Values(
        BodyCase{"Plain", "T\xFA" "A\xFA" "one\r\ntwo\r\n\xFA"},
        BodyCase{"EmptyBody", "T\xFA" "A\xFA\xFA"},
        BodyCase{"NoLineEnd", "T\xFA" "A\xFA" + std::string(100, 'x') + "\xFA"},
        BodyCase{"TextAfterLastLine", "T\xFA" "A\xFA" "A\r\nB\xFA"},
        BodyCase{"Exactly80", "T\xFA" "A\xFA" + std::string(80, 'x') + "\r\nnext\r\n\xFA"},
        BodyCase{"LfWithoutCr", "T\xFA" "A\xFA" "abc\ndef\r\n\xFA"},
        BodyCase{"CrWithoutLf", "T\xFA" "A\xFA" "abcdef\rXY\r\n\xFA"},
        BodyCase{"TabNearLineEnd", "T\xFA" "A\xFA" + std::string(76, 'x') + "\tz\r\n\xFA"},
        BodyCase{"Over200Lines", "T\xFA" "A\xFA" + Lines(230) + "\xFA"},
        BodyCase{"LongTitle", std::string(40, 'T') + "\xFA" "Author\xFA" "x\r\n\xFA"},
        BodyCase{"FFInBody", "T\xFA" "A\xFA" "one\r\nt\xFFwo\r\n\xFA"},
        BodyCase{"FFEndsTitle", "T\xFF" "A\xFA" "x\r\n\xFA"},
        BodyCase{"EofInTitle", "Tit"},
        BodyCase{"EofInBody", "T\xFA" "A\xFA" "one\r\ntw"},
        BodyCase{"NothingAtAll", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
