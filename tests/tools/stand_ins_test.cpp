// Characters code page 437 lacks but whose plain stand-in is known are written as it, with
// one note per file naming each once; a letter is never shown as a look-alike of another
// (ø is no φ, ð no δ); and what has neither a form nor a stand-in is still refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "datafile/sources.h"
#include "datafile/stand_ins.h"
#include "issue_folder.h"
#include "packer_fixtures.h"

namespace {

using datafile::Severity;
using tooltest::Article;
using tooltest::Bytes;

struct Line {
  const char* written;
  const char* record;  // the body line in the data file, code page 437 bytes
  const char* named;   // what the note says of it
};

const Line kLines[] = {
    {"It\u2019s \u2018fine\u2019", "It's 'fine'", "\u2019 as '"},
    {"\u201CQuoted\u201D and \u201Elow\u201D", "\"Quoted\" and \"low\"", "\u201C as \""},
    {"em\u2014en\u2013minus\u2212", "em-en-minus-", "\u2014 as -"},
    {"wait\u2026", "wait...", "\u2026 as ..."},
    {"S\u00F8ren \u00D8rsted", "Soren Orsted", "\u00F8 as o"},
    {"Gu\u00F0r\u00FAn \u00DE\u00F3r", "Gudr\xA3n Th\xA2r", "\u00F0 as d"},
    {"\u0141\u00F3d\u017A", "L\xA2" "dz", "\u0141 as L"},
    {"\u0152uvre \u0161ik", "OEuvre sik", "\u0152 as OE"},
    {"5\u00A0\u20AC", "5 EUR", "U+00A0 as a space"},
    {"zero\u200Bwidth\u00ADhyphen", "zerowidthhyphen", "U+200B dropped"},
    {"caf\u00E9 na\u00EFve \u00DF", "caf\x82 na\x8Bve \xE1", ""},  // code page 437 has these
};

TEST(StandIns, ArticleLinesAreWrittenWithTheirStandIns) {
  for (const Line& l : kLines) {
    const datafile::Record rec = datafile::ArticleRecord(Bytes(Article("T", "A", {l.written})), "a.txt");
    ASSERT_FALSE(rec.refusal.has_value()) << l.written << ": " << rec.refusal->Format();
    const std::string bytes(rec.bytes.begin(), rec.bytes.end());
    EXPECT_EQ(bytes, std::string("T\xFA" "A\xFA") + l.record + "\r\n\xFA") << l.written;
    // φ and δ are 0xED and 0xEB: no Latin letter may come out as either.
    EXPECT_EQ(bytes.find_first_of("\xED\xEB"), std::string::npos) << l.written;
    size_t notes = 0;
    for (const datafile::Problem& p : rec.problems) {
      EXPECT_EQ(p.severity, Severity::Note) << p.Format();
      notes += p.message.find("written as plain stand-ins") != std::string::npos;
      if (*l.named) {
        EXPECT_NE(p.message.find(l.named), std::string::npos) << p.Format();
      }
      EXPECT_EQ(p.line, 4);
    }
    EXPECT_EQ(notes, *l.named ? 1u : 0u) << l.written;
  }
}

// A whole article of them: one note, at the first, each character named once, counted all.
TEST(StandIns, OneNotePerFile) {
  std::vector<std::string> body;
  for (const Line& l : kLines) body.push_back(l.written);
  body.push_back("again: \u2019\u2019\u2019 \u00F8");
  const datafile::Record rec = datafile::ArticleRecord(Bytes(Article("S\u00F8ren\u2019s", "A", body)), "a.txt");
  ASSERT_FALSE(rec.refusal.has_value()) << rec.refusal->Format();
  ASSERT_EQ(rec.problems.size(), 1u);
  const datafile::Problem& note = rec.problems.front();
  EXPECT_EQ(note.Format().rfind("a.txt:1:9: note: ", 0), 0u) << note.Format();  // the title's ø
  const std::string& m = note.message;
  EXPECT_EQ(m.find("\u2019 as '"), m.rfind("\u2019 as '")) << m;
  EXPECT_NE(m.find(" more"), std::string::npos) << m;  // 21 characters, 12 named
}

// The limits count what is written: three dots for an ellipsis, and the place is the mark's.
TEST(StandIns, LimitsCountTheStandIns) {
  const datafile::Record line = datafile::ArticleRecord(
      Bytes(Article("T", "A", {std::string(77, 'x') + "\u2026"})), "a.txt");
  ASSERT_TRUE(line.refusal.has_value());
  EXPECT_EQ(line.refusal->Format().rfind("a.txt:4:78: the line is 80 characters", 0), 0u) << line.refusal->Format();
  const datafile::Record title = datafile::ArticleRecord(
      Bytes(Article(std::string(30, 'T') + "\u2122", "A", {"x"})), "a.txt");
  ASSERT_TRUE(title.refusal.has_value());
  EXPECT_EQ(title.refusal->Format().rfind("a.txt:1:38: the title is 32 bytes", 0), 0u) << title.refusal->Format();
}

// Through the issue tool: the data file holds the stand-ins, each file has its one note,
// and the layout's texts are written the same way with a note of their own.
TEST(StandIns, TheIssueToolWritesThemWithANotePerFile) {
  using namespace issue_test;
  Folder f;
  f.edit("a1.txt", "Hello.", "S\u00F8ren\u2019s \u201Cboat\u201D \u2014 ready\u2026");
  f.edit("a2.txt", "Again.", "Gu\u00F0r\u00FAn\u2019s");
  f.edit("issue.toml", "label = \"First\"", "label = \"S\u00F8ren\u2019s\"");
  const Found found = Check();
  ASSERT_TRUE(found.built.has_value()) << found.problems.Format();
  const std::string data(found.built->data_file.begin(), found.built->data_file.end());
  EXPECT_NE(data.find("Soren's \"boat\" - ready..."), std::string::npos);
  EXPECT_NE(data.find("Gudr\xA3n's"), std::string::npos);
  EXPECT_EQ(data.find('\xED'), std::string::npos) << "no \u00F8 as \u03C6";
  std::map<std::string, int> notes;
  for (const datafile::Problem& p : found.problems.all())
    if (p.severity == Severity::Note && p.message.find("plain stand-ins") != std::string::npos) ++notes[p.file];
  EXPECT_EQ(notes, (std::map<std::string, int>{{"a1.txt", 1}, {"a2.txt", 1}, {"./issue.toml", 1}}))
      << found.problems.Format();
}

}  // namespace
