// scripts/issue.sh show on a new issue from scripts/issue.sh new, on a pseudo-terminal read
// back by a terminal emulator: an art item and each screen drawn alone, the screens with the
// text lines issue.toml draws over them, at their rows, columns and DOS colours; what cannot
// be drawn is refused in words, and the terminal is left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kit_shell.h"
#include "pty_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace kit_test;

class KitShow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("dhshow" + std::to_string(getpid())));
    fs::remove_all(*root_);
    fs::create_directories(*root_);
    ASSERT_EQ(Shell(Kit() + "new " + Quoted(*root_ / "m3")).status, 0);
    // A text line of the editor's own, at a column of its own, over the closing screen.
    fs::path toml = *root_ / "m3/issue.toml";
    std::string s = ReadFile(toml);
    const std::string from = "{ row = 18, text = \"For more, contact the following boards:\" },";
    const size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos);
    WriteFile(toml, s.insert(at + from.size(), "\n  { row = 3, column = 7, text = \"Tide Times\", colour = 13 },"));
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
  }
  static std::string Kit() {
    return "DH_ISSUE_TOOL=" + Quoted(DH_ISSUE_EXE) + " DH_ISSUE_SHOW=" + Quoted(DH_ISSUE_SHOW_EXE) +
           " DH_PICGEN=" + Quoted(DH_PICGEN_EXE) + " " + Quoted(fs::path(DH_SOURCE_DIR) / "scripts/issue.sh") + " ";
  }
  // `show WHAT` on a 30-row terminal: the 25 rows drawn are its rows 1 to 25, the note after.
  static std::unique_ptr<e2e::PtyRun> Show(const std::string& what) {
    e2e::PtyRun::Options o;
    o.cols = 80;
    o.rows = 30;
    o.program = "/bin/sh";
    o.args = {"-c", Kit() + "show " + Quoted(*root_ / "m3") + " " + what};
    auto run = std::make_unique<e2e::PtyRun>(o);
    EXPECT_TRUE(run->wait_exit()) << run->dump();
    return run;
  }
  // What the terminal received, read in one piece: the harness feeds its emulator read by
  // read, and a UTF-8 character split between two reads can come out as two wrong cells.
  static std::unique_ptr<pty::VtScreen> Received(const e2e::PtyRun& run) {
    auto s = std::make_unique<pty::VtScreen>(80, 30);
    s->feed(run.output());
    return s;
  }
  static fs::path* root_;
};
fs::path* KitShow::root_ = nullptr;

// Each screen's text lines where issue.toml puts them: row, column (centred when left out)
// and colour, over the screen the template drew.
TEST_F(KitShow, ScreensShowWithTheirTextLinesAtTheirPlacesAndColours) {
  struct Line {
    const char* screen;
    const char* text;
    int row, col, dos;  // 1-based; col 0: centred
  };
  const Line lines[] = {
      {"menu", "DUSKHARBOR Magazine  \u00b7  Issue #3  \u00b7  logo by Kestrel", 12, 0, 11},
      {"reader", "\u00b7 DUSKHARBOR Issue 3 \u00b7", 23, 0, 13},
      {"closer", "For more, contact the following boards:", 18, 0, 7},
      {"closer", "Your Board - World HQ - 555-010-0000", 20, 0, 10},
      {"closer", "Tide Times", 3, 7, 13},
  };
  for (const Line& l : lines) {
    SCOPED_TRACE(std::string(l.screen) + ": " + l.text);
    auto run = Show(l.screen);
    EXPECT_EQ(run->status().code, 0) << run->dump();
    const auto received = Received(*run);
    const pty::VtScreen& s = *received;
    const std::string row = s.row_text(l.row - 1);
    const size_t at = row.find(l.text);
    ASSERT_NE(at, std::string::npos) << s.text();
    // Columns in characters, not bytes: everything before the text on the row is one byte each
    // but the screen's own art, so count the UTF-8 lead bytes.
    int col = 1;
    for (size_t i = 0; i < at; ++i) col += (static_cast<unsigned char>(row[i]) & 0xC0) != 0x80;
    if (l.col) EXPECT_EQ(col, l.col);
    const pty::Cell first = s.cell(col - 1, l.row - 1);
    EXPECT_EQ(pty::DosFg(first), l.dos);
    EXPECT_EQ(pty::DosBg(first), 0);
    EXPECT_EQ(run->restore_problems(), "");
  }
}

TEST_F(KitShow, AnArtItemShowsAloneAsTheConsoleDrawsIt) {
  auto run = Show("3.1");
  EXPECT_EQ(run->status().code, 0) << run->dump();
  const auto received = Received(*run);
  const pty::VtScreen& s = *received;
  // The template's advert: its words, in its colours (light cyan frame corners on black).
  EXPECT_GE(s.find_row("Y O U R   B O A R D"), 0) << s.text();
  EXPECT_GE(s.find_row("paint over me in any ANSI editor"), 0) << s.text();
  const int row = s.find_row("sysop");
  ASSERT_GE(row, 0);
  EXPECT_EQ(s.row_text(row - 1).find("\u25a0"), 12u) << "the frame's corner at column 13";
  EXPECT_EQ(pty::DosFg(s.cell(12, row - 1)), 11);
  // The page's link to it, after the drawing. The note names the folder, so where it wraps
  // depends on the folder's length: read the rows after the drawing as one line.
  std::string note;
  for (int r = 25; r < s.rows(); ++r) note += s.row_text(r);
  EXPECT_NE(note.find("#3.1 at the end"), std::string::npos) << s.text();
  EXPECT_EQ(run->restore_problems(), "");
}

TEST_F(KitShow, WhatIsNoArtOrNoItemIsRefusedInWords) {
  struct Case {
    const char* what;
    int status;
    const char* says;
  } cases[] = {
      {"1.1", 1, "item 1.1 is no art; scripts/issue.sh preview DIR 1.1 opens it"},
      {"2.1", 1, "item 2.1 is no art"},
      {"3.9", 1, "the issue has no item 3.9"},
      {"9.1", 1, "the issue has no item 9.1"},
      {"cover", 2, "'cover' is no MENU.ITEM"},
      {"'1.1\x1b[2J'", 2, "\\x1B[2J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = Shell(Kit() + "show " + Quoted(*root_ / "m3") + " " + c.what);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "nothing drawn, nothing raw";
  }
}

}  // namespace
