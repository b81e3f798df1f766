// Packing known sources and loading every record with the program's own loader gives back
// what the sources hold.
#include <gtest/gtest.h>

#include <map>

#include "datafile/pack.h"
#include "datafile/slots.h"
#include "packer_fixtures.h"
#include "support/headless_fixture.h"

namespace {

using tooltest::Article;
using tooltest::Bytes;
using tooltest::Padded;

// Each article as written in UTF-8, beside the code page 437 bytes the program's loader must end
// up holding.
struct ArticleSource {
  std::string title, author;     // as written (UTF-8)
  std::string title_437, author_437;
  std::vector<std::string> body, body_437;
};

class PackerRoundTrip : public test::HeadlessTest {};

TEST_F(PackerRoundTrip, LoaderReadsBackEveryRecord) {
  // 200 lines, the body limit. The first line is 79 characters, the widest allowed, and the second
  // is empty. All of it is ASCII, so the 437 form is the same text.
  std::vector<std::string> long_body = tooltest::NumberedLines(200);
  long_body[0] = std::string(79, '=');
  long_body[1] = "";
  std::vector<std::string> long_437 = long_body;

  std::map<int, ArticleSource> articles = {
      {1, {"About", "Ed", "About", "Ed", {"Hello, reader.", "", "Bye."}, {"Hello, reader.", "", "Bye."}}},
      {2, {std::string(31, 'T'), "Caf\u00E9 \u2588", std::string(31, 'T'), "Caf\x82 \xDB",
           {"\u2554\u2550\u2557 boxes", "  indented"}, {"\xC9\xCD\xBB boxes", "  indented"}}},
      {3, {"Long", "Crew", "Long", "Crew", long_body, long_437}},
  };
  // Art 7 is empty and art 6 ends mid-line, so both edges of an art record get checked.
  const std::map<int, std::string> art = {
      {6, "\x1b[0;1;33;44mSIX\x1b[0m\r\n\xDB\xDC\xDF"},
      {7, ""},
      {8, "\x1b[2J\x1b[5;10H\x1b[31mEIGHT\r\n"},
  };

  std::map<int, std::vector<uint8_t>> records;
  for (const auto& [n, a] : articles) {
    const datafile::Record rec =
        datafile::ArticleRecord(Bytes(Article(a.title, a.author, a.body)), "article");
    ASSERT_FALSE(rec.refusal.has_value()) << rec.refusal->Format();
    records[n] = rec.bytes;
  }
  for (const auto& [n, bytes] : art) {
    // Each ad carries a SAUCE record, which must not reach the data file.
    std::string sauce = "SAUCE00";
    sauce.resize(128, ' ');
    // A comment count of zero means ArtRecord must drop just the 0x1A and this 128-byte record.
    sauce[104] = 0;
    const datafile::Record rec = datafile::ArtRecord(Bytes(bytes + "\x1A" + sauce), "ad");
    ASSERT_FALSE(rec.refusal.has_value()) << rec.refusal->Format();
    records[n] = rec.bytes;
  }
  const datafile::Image img = datafile::Assemble(records, {});
  ASSERT_FALSE(img.refusal.has_value()) << img.refusal->Format();

  for (const auto& [n, a] : articles) {
    SCOPED_TRACE("article " + std::to_string(n));
    const tooltest::Loaded got = tooltest::LoadWithProgram(img.bytes, n);
    // The loader pads title and author with spaces to 31 bytes and each line to 80. lastline must
    // equal the body's line count.
    EXPECT_EQ(got.result, 1);
    EXPECT_EQ(got.title, Padded(a.title_437, 31));
    EXPECT_EQ(got.author, Padded(a.author_437, 31));
    EXPECT_EQ(got.lastline, static_cast<int>(a.body_437.size()));
    for (size_t i = 0; i < a.body_437.size(); ++i)
      EXPECT_EQ(got.lines[i], Padded(a.body_437[i], 80)) << "line " << i + 1;
  }
  for (const auto& [n, bytes] : art) {
    SCOPED_TRACE("art " + std::to_string(n));
    const datafile::Slot* slot = datafile::FindSlot(n);
    ASSERT_NE(slot, nullptr);
    // Art is not loaded by the reader, so its bytes are read straight from the image at the slot's
    // start, followed by kEndMark.
    const size_t at = static_cast<size_t>(slot->start());
    ASSERT_LE(at + bytes.size() + 1, img.bytes.size());
    EXPECT_EQ(std::string(img.bytes.begin() + at, img.bytes.begin() + at + bytes.size()), bytes);
    EXPECT_EQ(img.bytes[at + bytes.size()], datafile::kEndMark);
  }
}

}  // namespace
